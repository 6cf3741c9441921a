// The browser page's one entry point into the engine: a request as JSON text in (the input
// files' names and texts, what they are, the settings), an answer as JSON text out (the
// result as `tavrin --json` writes it, the figure page's SVG, the summary, the planes as
// CSV, the shown axes and R, the reading's warnings), or the error with its
// FILE:LINE:COLUMN. It sits on the public interface alone and adds no arithmetic: every
// number is the library's. The page's worker calls it; progress goes out through
// tavrin_web_progress, which the worker supplies.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <vector>

#include "tavrin/tavrin.h"

using nlohmann::json;

// stage: the stage's name (tavrin::stage_name); fraction: 0..1 of that stage; done of
// total units for an analysis (total 0 for the search and the optimizer).
EM_JS(void, tavrin_web_progress, (const char* stage, double fraction, int done, int total), {
  if (typeof Module.onProgress === "function") Module.onProgress(UTF8ToString(stage), fraction, done, total);
});

namespace {

class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProgressToPage final : public tavrin::Observer {
 public:
  bool on_progress(tavrin::Stage stage, double fraction) override {
    // The page needs a few hundred steps at most: a call per trial would cost more than
    // the trial.
    const int step = static_cast<int>(fraction * 200.0);
    if (stage != last_stage_ || step != last_step_) {
      last_stage_ = stage;
      last_step_ = step;
      tavrin_web_progress(tavrin::stage_name(stage), fraction, 0, 0);
    }
    return true;
  }
  // An analysis (bootstrap, ipct scan, restarts, likelihood, two tensors) comes with its
  // units, at most every 20 ms and after each unit.
  bool on_report(const tavrin::Progress& p) override {
    if (p.units == 0) return on_progress(p.stage, p.fraction);
    tavrin_web_progress(tavrin::stage_name(p.stage), p.fraction, p.units_ended, p.units);
    return true;
  }

 private:
  std::optional<tavrin::Stage> last_stage_;
  int last_step_ = -1;
};

// The file name as the command line would be given it in its own folder: no folder part,
// nothing that names a folder.
std::string plain_name(const std::string& name) {
  std::string base = name.substr(name.find_last_of("/\\") + 1);
  if (base.empty() || base == "." || base == "..") throw RequestError("The file name '" + name + "' names no file");
  return base;
}

// Each request reads its files in a folder of its own, under the files' bare names so
// that messages show them as the command line does; the folder goes with the request.
class RequestFolder {
 public:
  RequestFolder() {
    static int count = 0;
    folder_ = "/request-" + std::to_string(++count);
    if (mkdir(folder_.c_str(), 0700) != 0 || chdir(folder_.c_str()) != 0) {
      throw RequestError("Cannot make the folder '" + folder_ + "' for the input files");
    }
  }
  RequestFolder(const RequestFolder&) = delete;
  RequestFolder& operator=(const RequestFolder&) = delete;
  ~RequestFolder() {
    for (const std::string& name : names_) std::remove(name.c_str());
    chdir("/");
    rmdir(folder_.c_str());
  }

  void write(const std::string& name, const std::string& text) {
    names_.push_back(name);
    std::ofstream out(name, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw RequestError("Cannot keep the file '" + name + "' in memory");
  }

 private:
  std::string folder_;
  std::vector<std::string> names_;
};

double map_angle(const json& request, const char* key, int index, double fallback) {
  if (!request.contains(key) || request[key].is_null()) return fallback;
  const json& pair = request[key];
  if (!pair.is_array() || pair.size() != 2 || !pair[index].is_number()) {
    throw RequestError(std::string("The map axis '") + key + "' is not a trend and a plunge");
  }
  return pair[index].get<double>();
}

tavrin::Sample read_sample(const json& request, RequestFolder& folder) {
  const std::string kind = request.value("kind", "");
  const json& files = request.at("files");
  std::vector<std::string> names;
  for (const json& f : files) {
    const std::string name = plain_name(f.at("name").get<std::string>());
    folder.write(name, f.at("text").get<std::string>());
    names.push_back(name);
  }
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
    return tavrin::Sample::from_classic(names[0], names[1]);
  }
  throw RequestError("Input kind '" + kind + "' is not 'table', 'ebsd' or 'classic'");
}

// A whole number of JSON as 64 bits, or nothing: one above them would wrap round.
std::optional<std::int64_t> whole_of(const json& e) {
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
  switch (d.kind) {
    case tavrin::SettingKind::Whole:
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

// The sample's own settings (from PARAMETERS) with the page's replacing them one by one,
// each by its name in the table of settings; a null keeps the setting as it is. The
// ranges are checked by analyze.
tavrin::Settings settings_of(const tavrin::Sample& sample, const json& s) {
  tavrin::Settings settings = sample.settings().value_or(tavrin::Settings{});
  for (const auto& [name, v] : s.items()) {
    const tavrin::SettingDescriptor* d = tavrin::find_setting(name);
    if (!d) throw RequestError("The setting '" + name + "' is not one the engine knows");
    if (v.is_null()) continue;
    const std::optional<tavrin::SettingValue> value = setting_value_of(*d, v);
    if (!value || !tavrin::put_setting(settings, *d, *value)) {
      throw RequestError(tavrin::setting_problem(*d, value ? tavrin::setting_text(*value) : v.dump()));
    }
  }
  // A page has one thread.
  settings.jobs = 1;
  return settings;
}

json settings_json(const tavrin::Settings& s) {
  return json{{"ntrial", s.ntrial}, {"ipct", s.ipct}, {"seed", s.seed}, {"maxit", s.maxit}, {"mode", s.mode}};
}

// "043/12", as the summary writes a direction.
std::string direction_text(const tavrin::Direction& d) {
  long azimuth = std::lround(d.azimuth) % 360;
  if (azimuth < 0) azimuth += 360;
  char text[32];
  std::snprintf(text, sizeof text, "%03ld/%02ld", azimuth, std::lround(d.plunge));
  return text;
}

std::string float_text(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// One row a plane: where it is, and its stresses and rank under each tensor.
std::string planes_csv(const tavrin::Result& r) {
  const bool second = r.second_tensor.has_value();
  std::string csv =
      "identifier,grain,group,twinned,pole_trend,pole_plunge,shear_stress,normal_stress,rank,explained";
  if (second) csv += ",second_shear_stress,second_normal_stress,second_rank,second_explained";
  csv += "\n";
  for (const tavrin::PlaneRow& p : r.planes) {
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%s,%.17g,%.17g,", p.identifier, p.grain, p.group,
                  p.twinned ? "yes" : "no", p.pole.azimuth, p.pole.plunge);
    csv += text;
    const auto stress = [&csv](const tavrin::PlaneStress& s) {
      csv += float_text(s.shear_stress) + "," + float_text(s.normal_stress) + "," + std::to_string(s.rank) + "," +
             (s.explained ? "yes" : "no");
    };
    stress(p.stress);
    if (second) {
      csv += ",";
      if (p.second) {
        stress(*p.second);
      } else {
        csv += ",,,";
      }
    }
    csv += "\n";
  }
  return csv;
}

// The words the summary names its suggested controls with: the page sends its fields'
// labels ("words": {"bootstrap": ..., "likelihood": ..., "ipct_auto": ..., "ipct_given":
// ...}); a request without them (the engine's tests against the command) gets the command
// line's.
tavrin::ControlWords control_words(const json& request) {
  tavrin::ControlWords words = tavrin::command_line_words();
  if (!request.contains("words")) return words;
  const json& given = request["words"];
  if (!given.is_object()) throw RequestError("The summary's words are not an object");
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

json run(const json& request) {
  // The table of settings, from which the page builds its form.
  if (request.value("settings_table", false)) return json{{"ok", true}, {"settings", json::parse(tavrin::setting_table_json())}};
  RequestFolder folder;
  const tavrin::Sample sample = read_sample(request, folder);
  json answer{{"ok", true}, {"warnings", sample.warnings()}, {"title", sample.title()}};
  answer["planes"] = sample.planes().size();
  if (sample.settings()) answer["sample_settings"] = settings_json(*sample.settings());
  if (request.value("read_only", false)) return answer;

  const tavrin::Settings settings = settings_of(sample, request.value("settings", json::object()));
  ProgressToPage progress;
  const tavrin::Result result = tavrin::analyze(sample, settings, &progress);
  answer["json"] = tavrin::json_text(result);
  const tavrin::ControlWords words = control_words(request);
  answer["svg"] = tavrin::figure_svg(result, words);
  answer["summary"] = tavrin::summary_text(result, words);
  answer["csv"] = planes_csv(result);
  answer["sigma"] = {direction_text(result.optimized.sigma1), direction_text(result.optimized.sigma2),
                     direction_text(result.optimized.sigma3)};
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.3f", static_cast<double>(result.optimized.ratio));
  answer["R"] = ratio;
  return answer;
}

char* copy_out(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

json failure(const std::string& message) { return json{{"ok", false}, {"error", message}}; }

}  // namespace

extern "C" {

// request: UTF-8 JSON text. Returns UTF-8 JSON text that the caller frees with
// tavrin_free; nothing escapes as an exception.
EMSCRIPTEN_KEEPALIVE char* tavrin_run(const char* request) {
  json answer;
  try {
    answer = run(json::parse(request));
  } catch (const tavrin::Error& e) {
    answer = failure(e.what());
  } catch (const json::exception& e) {
    answer = failure(std::string("The request is not what the page sends: ") + e.what());
  } catch (const std::bad_alloc&) {
    answer = failure("The browser gave the engine no more memory");
  } catch (const std::exception& e) {
    answer = failure(e.what());
  } catch (...) {
    answer = failure("The engine stopped on an unknown error");
  }
  try {
    return copy_out(answer.dump(-1, ' ', false, json::error_handler_t::replace));
  } catch (...) {
    return copy_out("{\"ok\":false,\"error\":\"The engine could not write its answer\"}");
  }
}

EMSCRIPTEN_KEEPALIVE void tavrin_free(char* text) { std::free(text); }

}  // extern "C"
