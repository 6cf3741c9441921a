// A classic run's settings (the run record of PARAMETERS, or the defaults, and its first
// search record) as the library's settings.
#pragma once

#include "classic/run_settings.h"
#include "core/search.h"
#include "tavrin/settings.h"

namespace tavrin::api {

// mode, ntrial, ipct, seed, maxit and the search axes; every other setting keeps its
// default.
Settings settings_of(const classic::RunSettings& run, const core::SearchRecord& record);

}  // namespace tavrin::api
