// A platform that answers with values set beforehand: fixed clocks, names and query
// answers, so that transcripts of the console dialogue can be compared line by line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavrin::platform {

class FixedPlatform : public Platform {
 public:
  // Successive readings; the last one repeats once the list is used up.
  std::vector<LocalDateTime> times{{"20240131", "093005.123"}};
  std::vector<float> cpu{0.0f};
  std::vector<ClockReading> clocks{{1000, 1000, 2147483647}};
  std::optional<std::string> host = std::string("testhost");
  std::optional<std::string> login = std::string("geologist");
  std::map<std::uint32_t, std::int32_t> answers{{kSelArchitecture, 10}};
  std::string name = "Linux";
  std::string release = "6.1.0-18-amd64";

  LocalDateTime local_date_time() override { return next(times, n_times_); }
  float processor_time() override { return next(cpu, n_cpu_); }
  ClockReading system_clock() override { return next(clocks, n_clocks_); }
  std::optional<std::string> host_name() override { return host; }
  std::optional<std::string> login_name() override { return login; }
  std::optional<std::int32_t> query(std::uint32_t selector) override {
    const auto it = answers.find(selector);
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  std::string system_name() override { return name; }
  std::string system_release() override { return release; }

 private:
  template <class T>
  static T next(const std::vector<T>& v, std::size_t& n) {
    const T& r = v[n < v.size() ? n : v.size() - 1];
    ++n;
    return r;
  }
  std::size_t n_times_ = 0, n_cpu_ = 0, n_clocks_ = 0;
};

}  // namespace tavrin::platform
