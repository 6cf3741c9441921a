// The Tavrin library: the reduced stress tensor (sigma 1, 2, 3 and R) from e-twin planes
// of calcite. See docs/api.md.
#pragma once

#include "tavrin/analyze.h"
#include "tavrin/control_words.h"
#include "tavrin/error.h"
#include "tavrin/result.h"
#include "tavrin/sample.h"
#include "tavrin/setting_table.h"
#include "tavrin/settings.h"
