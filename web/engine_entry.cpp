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
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine_request.h"
#include "tavrin/tavrin.h"

using nlohmann::json;

// stage: the stage's name (tavrin::stage_name); fraction: 0..1 of that stage; done of
// total units for an analysis (total 0 for the search and the optimizer).
EM_JS(void, tavrin_web_progress, (const char* stage, double fraction, int done, int total), {
  if (typeof Module.onProgress === "function") Module.onProgress(UTF8ToString(stage), fraction, done, total);
});

namespace {

using tavrin_web::RequestFolder;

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
  // The table of settings, from which the page builds its form.
  if (request.value("settings_table", false)) return json{{"ok", true}, {"settings", json::parse(tavrin::setting_table_json())}};
  RequestFolder folder;
  const tavrin::Sample sample = tavrin_web::read_sample(request, folder);
  json answer{{"ok", true}, {"warnings", sample.warnings()}, {"title", sample.title()}};
  answer["planes"] = sample.planes().size();
  if (sample.settings()) answer["sample_settings"] = settings_json(*sample.settings());
  // Planes that no run would take are refused on reading, as the command's --check refuses them.
  if (const std::string problem = tavrin::inversion_problem(sample); !problem.empty()) {
    return json{{"ok", false}, {"error", problem}, {"warnings", sample.warnings()}};
  }
  if (request.value("read_only", false)) return answer;

  const tavrin::Settings settings = tavrin_web::settings_of(sample, request.value("settings", json::object()));
  ProgressToPage progress;
  const tavrin::Result result = tavrin::analyze(sample, settings, &progress);
  answer["json"] = tavrin::json_text(result);
  const tavrin::ControlWords words = tavrin_web::control_words(request);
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
