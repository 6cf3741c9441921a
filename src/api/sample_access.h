// The library's own view of a sample: its planes as the core's data set, and the
// readers the program shares with the public sample constructors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/twin_data.h"
#include "tables/table_reader.h"
#include "tavrin/sample.h"

namespace tavrin {

// Builds and opens samples for the library's implementation.
struct SampleAccess {
  static Sample make(std::vector<Plane> planes, std::string title, std::vector<InputFile> inputs,
                     std::optional<Settings> settings, std::vector<std::string> warnings);
};

}  // namespace tavrin

namespace tavrin::api {

// The planes of a sample as the core's data set (checked: unit vectors, positive
// identifiers; throws Error).
core::TwinDataSet twin_data(const Sample& sample);

// The planes of a table as the core's data set: grains numbered from 1 in the order of
// their first row (group and grain together), the selection (a PARAMETERS nsel and its
// list) applied. Warnings are added to warnings. Throws tables::InputError or
// tables::FileError.
core::TwinDataSet table_data(const std::string& path, std::int32_t nsel, const std::vector<std::int32_t>& list,
                             std::vector<std::string>& warnings);
// The same from a table read already (its warnings left to the caller).
core::TwinDataSet table_data(const tables::TableRead& table, std::int32_t nsel, const std::vector<std::int32_t>& list);

}  // namespace tavrin::api
