// The library's own view of a sample: its planes as the core's data set. (The readers
// the program shares with the public sample constructors are in api/plane_rows.h.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/twin_data.h"
#include "tavrin/sample.h"

namespace tavrin {

// Builds and opens samples for the library's implementation.
struct SampleAccess {
  static Sample make(std::vector<Plane> planes, std::string title, std::vector<InputFile> inputs,
                     std::optional<Settings> settings, std::vector<std::string> warnings);
  static void set_map_summary(Sample& sample, EbsdMapSummary summary) { sample.map_summary_ = std::move(summary); }
};

}  // namespace tavrin

namespace tavrin::api {

// The planes of a sample as the core's data set (checked: unit vectors, positive
// identifiers; throws Error).
core::TwinDataSet twin_data(const Sample& sample);
// The planes as the core's data set, unchecked (core::InvalidInput beyond its capacity).
core::TwinDataSet plane_data(const std::vector<Plane>& planes);

}  // namespace tavrin::api
