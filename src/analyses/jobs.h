// How many threads an analysis uses: the caller's count, or every core for 0 or less.
#pragma once

namespace tavrin::analyses {

int resolve_jobs(int jobs);

}  // namespace tavrin::analyses
