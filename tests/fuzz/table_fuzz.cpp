// Fuzz target of a table of planes through the library's one way in,
// tavrin::Sample::from_table_text: any bytes end in a sample that holds what a sample
// must (sample_properties.h) or in a tavrin::Error -- never in a crash, undefined
// behaviour or a hang.
//
// An input may start with a line "#columns NAME=HEADER,NAME=HEADER..." naming headers for
// columns, as --columns does (names that are not columns are refused as errors too);
// the rest is the table, with its lenient headers, separators and twin-state words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sample_properties.h"
#include "tavrin/error.h"

namespace {

constexpr std::string_view kColumns = "#columns ";

std::vector<std::pair<std::string, std::string>> column_map(std::string_view line) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!line.empty()) {
    const std::size_t comma = line.find(',');
    const std::string_view item = line.substr(0, comma);
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos) pairs.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return pairs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::pair<std::string, std::string>> columns;
  if (text.rfind(kColumns, 0) == 0) {
    const std::size_t end = text.find('\n');
    columns = column_map(text.substr(kColumns.size(), end == std::string_view::npos ? end : end - kColumns.size()));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  try {
    tavrin::fuzz::check_sample(tavrin::Sample::from_table_text("table.csv", std::string(text), columns), "table.csv");
  } catch (const tavrin::Error&) {
  }
  return 0;
}
