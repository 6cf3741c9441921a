// The browser page's one entry point into the engine: a request as JSON text in (the input
// files' names and texts, what they are, the settings), an answer as JSON text out (the
// result as `tavrin --json` writes it, the figure page's SVG, the summary, the planes as
// CSV, the shown axes and R, the reading's warnings), or the error with its
// FILE:LINE:COLUMN. It sits on the public interface alone and adds no arithmetic: every
// number is the library's. The page's worker calls it; progress goes out through
// tavrin_web_progress, which the worker supplies.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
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

int int_setting(const json& s, const char* key, int fallback) {
  if (!s.contains(key) || s[key].is_null()) return fallback;
  if (!s[key].is_number_integer()) throw RequestError(std::string("The setting '") + key + "' is not a whole number");
  const long long v = s[key].get<long long>();
  if (v < -2147483648LL || v > 2147483647LL) throw RequestError(std::string("The setting '") + key + "' is too large");
  return static_cast<int>(v);
}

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

// The sample's own settings (from PARAMETERS) with the page's replacing them one by one.
tavrin::Settings settings_of(const tavrin::Sample& sample, const json& s) {
  tavrin::Settings settings = sample.settings().value_or(tavrin::Settings{});
  settings.ntrial = int_setting(s, "ntrial", settings.ntrial);
  settings.ipct = int_setting(s, "ipct", settings.ipct);
  settings.seed = int_setting(s, "seed", settings.seed);
  settings.maxit = int_setting(s, "maxit", settings.maxit);
  settings.bootstrap = int_setting(s, "bootstrap", settings.bootstrap);
  settings.restarts = int_setting(s, "restarts", settings.restarts);
  if (s.contains("ipct_scan") && !s["ipct_scan"].is_null()) {
    const json& r = s["ipct_scan"];
    if (!r.is_array() || r.size() != 3) throw RequestError("The ipct scan is not three numbers LO:HI:STEP");
    for (const json& v : r) {
      if (!v.is_number_integer()) throw RequestError("The ipct scan is not three whole numbers LO:HI:STEP");
    }
    settings.ipct_scan = tavrin::IpctScanRange{r[0].get<int>(), r[1].get<int>(), r[2].get<int>()};
  }
  settings.ipct_auto = s.value("ipct_auto", false);
  const std::string tensors = s.value("tensors", "1");
  if (tensors == "1") {
    settings.tensors = tavrin::TensorCount::One;
  } else if (tensors == "2") {
    settings.tensors = tavrin::TensorCount::Two;
  } else if (tensors == "auto") {
    settings.tensors = tavrin::TensorCount::Automatic;
  } else {
    throw RequestError("Tensors '" + tensors + "' is not 1, 2 or auto");
  }
  const std::string method = s.value("method", "classic");
  if (method == "classic") {
    settings.method = tavrin::Method::Classic;
  } else if (method == "likelihood") {
    settings.method = tavrin::Method::Likelihood;
  } else {
    throw RequestError("Method '" + method + "' is not classic or likelihood");
  }
  if (s.contains("crss") && !s["crss"].is_null()) {
    if (!s["crss"].is_number()) throw RequestError("The CRSS is not a number");
    settings.crss_mpa = s["crss"].get<double>();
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

json run(const json& request) {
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
  answer["svg"] = tavrin::figure_svg(result);
  answer["summary"] = tavrin::summary_text(result);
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
