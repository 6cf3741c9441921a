/*
 * Turns the page's JSON request into what the library reads and runs with. A RequestFolder makes a
 * fresh folder and changes the working directory into it, so the bare names that read_sample
 * writes land there and the Sample readers open them by those names. settings_of lays the page's
 * settings over the sample's own, and control_words lays the page's words over the command line's.
 * Each malformed part of the request is reported as a RequestError.
 */
#include "engine_request.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

namespace tavrin_web {

using nlohmann::json;

namespace {

// The file name as the command line would be given it in its own folder: no folder part,
// nothing that names a folder.
std::string plain_name(const std::string& name) {
  // With no slash or backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name
  // is kept; "in/a.txt" becomes "a.txt".
  std::string base = name.substr(name.find_last_of("/\\") + 1);
  if (base.empty() || base == "." || base == "..") throw RequestError("The file name '" + name + "' names no file");
  return base;
}

double map_angle(const json& request, const char* key, int index, double fallback) {
  // A missing or null axis keeps the MapAxes default passed in as fallback; only the element at
  // index is checked for being a number, and the other call checks the other element.
  if (!request.contains(key) || request[key].is_null()) return fallback;
  const json& pair = request[key];
  if (!pair.is_array() || pair.size() != 2 || !pair[index].is_number()) {
    throw RequestError(std::string("The map axis '") + key + "' is not a trend and a plunge");
  }
  return pair[index].get<double>();
}

// A whole number of JSON as 64 bits, or nothing: one above them would wrap round.
std::optional<std::int64_t> whole_of(const json& e) {
  // An unsigned value above INT64_MAX, such as 2^63, is refused here rather than read as a
  // negative number.
  if (!e.is_number_integer() || (e.is_number_unsigned() && e.get<std::uint64_t>() > INT64_MAX)) return std::nullopt;
  return e.get<std::int64_t>();
}

// A setting's value as the page sends it, by the setting's kind in the table of settings.
std::optional<tavrin::SettingValue> setting_value_of(const tavrin::SettingDescriptor& d, const json& v) {
  // Element i a whole number within an int: a larger one would wrap round into range.
  const auto whole_at = [&v](std::size_t i) {
    const std::optional<std::int64_t> e = whole_of(v[i]);
    return e && *e >= INT32_MIN && *e <= INT32_MAX;
  };
  const auto whole_numbers = [&v, &whole_at](std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!whole_at(i)) return false;
    }
    return true;
  };
  // Each kind takes only its own JSON shape; any mismatch breaks out to nullopt, which settings_of
  // reports through setting_problem.
  switch (d.kind) {
    case tavrin::SettingKind::Whole:
      // Whole is held as 64 bits without the int bounds that whole_at applies to array elements.
      if (const std::optional<std::int64_t> n = whole_of(v)) return *n;
      break;
    case tavrin::SettingKind::Stress:
      if (v.is_number()) return v.get<double>();
      break;
    case tavrin::SettingKind::Scan:
      if (whole_numbers(3)) return tavrin::IpctScanRange{v[0].get<int>(), v[1].get<int>(), v[2].get<int>()};
      break;
    case tavrin::SettingKind::Choice:
      if (v.is_string()) return v.get<std::string>();
      break;
    case tavrin::SettingKind::Switch:
      if (v.is_boolean()) return v.get<bool>();
      break;
    case tavrin::SettingKind::Axes:
      if (v.is_array() && v.size() == 5 && whole_at(0) && whole_at(1) && whole_at(2) && whole_at(3) && v[4].is_number()) {
        return tavrin::SearchAxes{v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>(), v[4].get<float>()};
      }
      break;
  }
  return std::nullopt;
}

// A file's bytes as the page sends a file that is not UTF-8 text: base64 (RFC 4648,
// padded), so that the reader sees the bytes the command line would.
std::string base64_bytes(const std::string& name, const std::string& text) {
  static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Only padded text is taken: 6 characters fail here, while 8 with "==" at the end pass.
  if (text.size() % 4 != 0) throw RequestError("The bytes of the file '" + name + "' are not base64");
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // '=' ends the input only as the last character, or as the next-to-last when the last is also
    // '='; an '=' anywhere else is not among kDigits and fails below.
    if (text[k] == '=' && k + 2 >= text.size() && (k + 1 == text.size() || text[k + 1] == '=')) break;
    const std::size_t digit = kDigits.find(text[k]);
    if (digit == std::string_view::npos) throw RequestError("The bytes of the file '" + name + "' are not base64");
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    held += 6;
    // Each digit adds 6 bits, and a byte is emitted whenever 8 are held: three digits give 18
    // bits, so 2 bytes, and the 2 bits left over are dropped.
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFFU);
    }
  }
  return bytes;
}

}  // namespace

RequestFolder::RequestFolder(std::string base) : base_(std::move(base)) {
  // The counter keeps folders distinct across requests in one process; the folder itself must not
  // exist yet, or mkdir fails.
  static int count = 0;
  folder_ = base_ + (base_.empty() || base_.back() != '/' ? "/" : "") + "request-" + std::to_string(++count);
  // After chdir every relative path, including those written by write and read by the Sample
  // readers, resolves inside this folder.
  if (mkdir(folder_.c_str(), 0700) != 0 || chdir(folder_.c_str()) != 0) {
    throw RequestError("Cannot make the folder '" + folder_ + "' for the input files");
  }
}

RequestFolder::~RequestFolder() {
  // The names are relative, so they are removed before changing back to base_, and rmdir comes
  // last so that the folder is already emptied of the files written.
  for (const std::string& name : names_) std::remove(name.c_str());
  [[maybe_unused]] const int back = chdir(base_.c_str());
  rmdir(folder_.c_str());
}

void RequestFolder::write(const std::string& name, const std::string& text) {
  // The name is recorded before opening, so the destructor removes the file even when the write
  // below throws.
  names_.push_back(name);
  std::ofstream out(name, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // The stream is checked after close so that a failed flush is caught as well.
  if (!out) throw RequestError("Cannot keep the file '" + name + "' in memory");
}

tavrin::Sample read_sample(const json& request, RequestFolder& folder) {
  const std::string kind = request.value("kind", "");
  const json& files = request.at("files");
  std::vector<std::string> names;
  for (const json& f : files) {
    const std::string name = plain_name(f.at("name").get<std::string>());
    // A file sent with "bytes" is base64 and is decoded; otherwise "text" is written as it is. A
    // repeated name overwrites the earlier file.
    folder.write(name, f.contains("bytes") ? base64_bytes(name, f.at("bytes").get<std::string>())
                                           : f.at("text").get<std::string>());
    names.push_back(name);
  }
  // The files are written before the kind is checked; on an unknown kind the throw leaves cleanup
  // to the folder's destructor.
  if (kind == "table") {
    if (names.size() != 1) throw RequestError("A table is one file");
    return tavrin::Sample::from_table(names[0]);
  }
  if (kind == "ebsd") {
    if (names.size() != 1) throw RequestError("EBSD grains are one file");
    const std::string frame = request.value("crystal_frame", "");
    if (frame != "x-a" && frame != "x-astar") {
      throw RequestError("Crystal frame '" + frame + "' is neither 'x-a' nor 'x-astar'");
    }
    tavrin::MapAxes map;
    map.x_trend = map_angle(request, "map_x", 0, map.x_trend);
    map.x_plunge = map_angle(request, "map_x", 1, map.x_plunge);
    map.y_trend = map_angle(request, "map_y", 0, map.y_trend);
    map.y_plunge = map_angle(request, "map_y", 1, map.y_plunge);
    return tavrin::Sample::from_ebsd(
        names[0], frame == "x-a" ? tavrin::CrystalFrame::XAlongA : tavrin::CrystalFrame::XAlongAStar, map);
  }
  if (kind == "classic") {
    if (names.size() != 2) throw RequestError("The classic pair is two files, PARAMETERS and DATA");
    // Order matters: the first file is read as PARAMETERS and the second as DATA.
    return tavrin::Sample::from_classic(names[0], names[1]);
  }
  throw RequestError("Input kind '" + kind + "' is not 'table', 'ebsd' or 'classic'");
}

// The sample's own settings (from PARAMETERS) with the page's replacing them one by one,
// each by its name in the table of settings; a null keeps the setting as it is. The
// ranges are checked by analyze.
tavrin::Settings settings_of(const tavrin::Sample& sample, const json& s) {
  tavrin::Settings settings = sample.settings().value_or(tavrin::Settings{});
  for (const auto& [name, v] : s.items()) {
    // An unknown name is refused even when its value is null, since the lookup precedes the null
    // check.
    const tavrin::SettingDescriptor* d = tavrin::find_setting(name);
    if (!d) throw RequestError("The setting '" + name + "' is not one the engine knows");
    if (v.is_null()) continue;
    const std::optional<tavrin::SettingValue> value = setting_value_of(*d, v);
    // put_setting returning false means the value had the right shape but was refused for this
    // setting; the message shows the converted value when there is one and the raw JSON otherwise.
    if (!value || !tavrin::put_setting(settings, *d, *value)) {
      throw RequestError(tavrin::setting_problem(*d, value ? tavrin::setting_text(*value) : v.dump()));
    }
  }
  // A page has one thread.
  settings.jobs = 1;
  // jobs is set after the loop, so a jobs value sent by the page never survives.
  return settings;
}

tavrin::ControlWords control_words(const json& request) {
  tavrin::ControlWords words = tavrin::command_line_words();
  if (!request.contains("words")) return words;
  const json& given = request["words"];
  if (!given.is_object()) throw RequestError("The summary's words are not an object");
  // Only the four words named below can be replaced; any other key in the object is ignored.
  const auto take = [&given](const char* key, std::string& word) {
    if (!given.contains(key)) return;
    if (!given[key].is_string()) throw RequestError(std::string("The summary's word '") + key + "' is not text");
    word = given[key].get<std::string>();
  };
  take("bootstrap", words.bootstrap);
  take("likelihood", words.likelihood);
  take("ipct_auto", words.ipct_auto);
  take("ipct_given", words.ipct_given);
  return words;
}

}  // namespace tavrin_web
