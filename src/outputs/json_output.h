// The run's result as a JSON document for scripts: every number of the result, the planes,
// the settings and the input files' digests. docs/results.md and docs/results.schema.json
// describe each field; units, frame and signs are those of tavrin/result.h.
#pragma once

#include <optional>
#include <string>

#include "tavrin/result.h"

namespace tavrin::outputs {

// Version of the document's layout, written as "format_version"; raised when a field changes
// meaning or goes away (adding an optional block does not raise it).
inline constexpr int kResultsFormatVersion = 1;

// The document, indented, ending with a newline. A float is written as the double it converts
// to exactly, in the shortest text that reads back to that double, so it reads back to the
// same float; a value that is not finite is written as null. Text that is not valid UTF-8
// (a title typed in another encoding) has its bad bytes replaced by U+FFFD.
std::string json_text(const Result& record);

// json_text written to `path` through a temporary file; nothing on success, else one sentence.
std::optional<std::string> write_json(const Result& record, const std::string& path);

}  // namespace tavrin::outputs
