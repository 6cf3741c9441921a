// Fuzz target of the page's request as the engine reads it (web/engine_request.h): any
// bytes, taken as the JSON text the page sends, end in a sample that holds what a sample
// must (sample_properties.h) with settings that analyze validates, or in one of the
// refusals the engine turns into a message (tavrin::Error, a request error, a JSON error)
// -- never in a crash, undefined behaviour or a hang. No analysis runs.
//
// The request's files are kept in a scratch folder of the fuzzer's own, as the engine
// keeps them in memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../../web/engine_request.h"
#include "sample_properties.h"
#include "tavrin/error.h"

namespace {

// The folder under which each request's own folder is made and removed again: in the
// temporary folder, which scripts/fuzz.sh gives each run in memory and removes after it.
const std::string& scratch_base() {
  static const std::string base = [] {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-request-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const nlohmann::json request =
      nlohmann::json::parse(bytes, bytes + size, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded() || !request.is_object()) return 0;
  try {
    tavrin_web::RequestFolder folder(scratch_base());
    const tavrin::Sample sample = tavrin_web::read_sample(request, folder);
    std::vector<std::string> names;
    for (const tavrin::InputFile& f : sample.inputs()) names.push_back(f.path);
    tavrin::fuzz::check_sample(sample, names);
    const tavrin::Settings settings = tavrin_web::settings_of(sample, request.value("settings", nlohmann::json::object()));
    try {
      settings.validate();
    } catch (const tavrin::Error&) {
    }
    tavrin_web::control_words(request);
  } catch (const tavrin::Error&) {
  } catch (const tavrin_web::RequestError&) {
  } catch (const nlohmann::json::exception&) {
  }
  return 0;
}
