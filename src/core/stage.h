// The stages a run goes through, one list for both ways the core tells its caller how far
// it is: the run's own search and optimizer, whose trials and steps a ProgressObserver
// hears (progress_observer.h), and the analyses over it, whose units the run control
// counts (run_control.h): bootstrap replicates, scan rows, restarts, likelihood starts and
// separations of two tensors.
#pragma once

namespace tavrin::core {

enum class Stage { Search, Optimizer, Bootstrap, IpctScan, Restarts, Likelihood, Tensors };

}  // namespace tavrin::core
