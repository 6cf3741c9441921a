// Work spread over a few threads: count independent items, numbered from 0, handed
// out in increasing order to jobs workers (the calling thread is worker 0). Each item
// learns its worker number so that it can use that worker's own scratch (a misfit
// workspace, say). What an item writes into its own slot of a result array is then
// the same at any number of threads; combining the slots in index order is the
// caller's part.
#pragma once

#include <functional>

namespace tavrin::core {

// The number of cores the system offers, at least 1.
int available_cores();

// Runs body(index, worker) for every index in 0 .. count-1, with min(jobs, count)
// workers (at least 1). Returns when every item is done. When items throw, the
// remaining ones are still run and the exception of the lowest index is rethrown.
void parallel_for(int count, int jobs, const std::function<void(int index, int worker)>& body);

}  // namespace tavrin::core
