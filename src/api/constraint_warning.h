// Whether a bootstrap says a tensor is poorly constrained: its sigma 1 or sigma 3 cone
// (95%) wider than kPoorAxisCone95Deg, or its R interval (95%) wider than
// kPoorRatioInterval95. Sigma 2 is not tested on its own: it is perpendicular to the two.
// The limits are those of docs/results.md.
#pragma once

#include <optional>
#include <string>

#include "tavrin/result.h"

namespace tavrin::api {

inline constexpr double kPoorAxisCone95Deg = 30.0;  // half-angle, degrees
inline constexpr double kPoorRatioInterval95 = 0.5;  // high - low

// One sentence naming the tensor ("the first tensor", "the result") and what is wide, or
// nothing when the tensor is constrained within the limits.
std::optional<std::string> poor_constraint_warning(const Uncertainty& u, const std::string& tensor);

}  // namespace tavrin::api
