// One analysis run from Python: tavrin::analyze on a worker thread while the calling
// Python thread waits without the GIL, taking it back every 50 ms to look for a signal
// (Ctrl-C) and to hand the progress callable the fraction done. A signal, or an exception
// raised by the callable, stops the run through the library's observer and is raised in
// the caller once the worker has ended.
#pragma once

#include <pybind11/pybind11.h>

#include "tavrin/tavrin.h"

namespace tavrin_python {

// progress: None, or a callable taking the fraction done, a float in [0, 1] (never
// decreasing; 1 at the end), and the name of the stage under way (tavrin::stage_name).
// Throws pybind11::value_error for settings out of range (naming the setting), the
// pending Python error when the run was interrupted, and tavrin::Error for a sample that
// cannot be analysed.
tavrin::Result run_analysis(const tavrin::Sample& sample, const tavrin::Settings& settings,
                            const pybind11::object& progress);

}  // namespace tavrin_python
