/*
 * Passes a positive thread count through unchanged and maps 0 or less to every available core.
 */
#include "analyses/jobs.h"

#include "core/parallel_for.h"

namespace tavrin::analyses {

int resolve_jobs(int jobs) { return jobs >= 1 ? jobs : core::available_cores(); }

}  // namespace tavrin::analyses
