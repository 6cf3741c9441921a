// The page's request as the engine reads it: the input files, kept in a folder of their
// own in memory, read into a tavrin::Sample, and the page's settings, each by its name in
// the table of settings, over the sample's own. Nothing here runs an analysis, so the
// fuzzing of requests (tests/fuzz/engine_request_fuzz.cpp) builds it natively.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavrin/tavrin.h"

namespace tavrin_web {

// A request the page would not send: a file without a name, an input kind or crystal
// frame the engine does not know, a setting of the wrong kind.
class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each request reads its files in a folder of its own under base, under the files' bare
// names so that messages show them as the command line does; the folder goes with the
// request, and the working folder returns to base.
class RequestFolder {
 public:
  explicit RequestFolder(std::string base = "/");
  RequestFolder(const RequestFolder&) = delete;
  RequestFolder& operator=(const RequestFolder&) = delete;
  ~RequestFolder();

  void write(const std::string& name, const std::string& text);

 private:
  std::string base_;
  std::string folder_;
  std::vector<std::string> names_;
};

// The sample of the request's files, each {"name", "text"} or, for a file that is not
// UTF-8 text, {"name", "bytes"} in base64: "kind" table, ebsd (with "crystal_frame" and the
// optional "map_x", "map_y" as [trend, plunge] in degrees) or classic (PARAMETERS, DATA).
// Throws RequestError, tavrin::Error (the reading's FILE:LINE:COLUMN) or a JSON error.
tavrin::Sample read_sample(const nlohmann::json& request, RequestFolder& folder);

// The sample's own settings (from PARAMETERS) with the page's replacing them one by one,
// each by its name in the table of settings; a null keeps the setting as it is. The
// ranges are checked by analyze. A page has one thread.
tavrin::Settings settings_of(const tavrin::Sample& sample, const nlohmann::json& settings);

// The words the summary names its suggested controls with: the page sends its fields'
// labels ("words": {"bootstrap": ..., "likelihood": ..., "ipct_auto": ..., "ipct_given":
// ...}); a request without them (the engine's tests against the command) gets the
// command line's.
tavrin::ControlWords control_words(const nlohmann::json& request);

}  // namespace tavrin_web
