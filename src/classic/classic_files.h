// The classic run's files: the unit numbers the records are read from and written to.
#pragma once

namespace tavrin::classic {

inline constexpr int kParametersUnit = 3;
inline constexpr int kDataUnit = 4;
inline constexpr int kOutputUnit = 8;

// The classic DATA and PARAMETERS formats hold at most this many kept planes and
// selection identifiers.
inline constexpr int kMaxPlanes = 500;
inline constexpr int kMaxList = 500;

}  // namespace tavrin::classic
