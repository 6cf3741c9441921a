// The platform of the running machine. Clocks, host and login names come from POSIX.
// The processor and system queries answer what this machine can tell: on x86 the
// architecture (10, an Intel processor) and the clock in MHz where the system reports
// it; on macOS also the product version and the processor clock. Every other query
// fails, and the run information then shows its fallback text.
#include <pwd.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"

#if defined(__APPLE__)
#include <sys/sysctl.h>
#include <sys/types.h>
#endif

namespace tavrin::platform {

namespace {

#if defined(__APPLE__)
std::optional<std::string> sysctl_text(const char* name) {
  char buf[256];
  std::size_t size = sizeof buf;
  if (sysctlbyname(name, buf, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
  return std::string(buf, strnlen(buf, size));
}

std::optional<unsigned long long> sysctl_number(const char* name) {
  unsigned long long v = 0;
  std::size_t size = sizeof v;
  if (sysctlbyname(name, &v, &size, nullptr, 0) != 0) return std::nullopt;
  if (size == 4) {
    std::uint32_t v32 = 0;
    std::memcpy(&v32, &v, 4);
    return v32;
  }
  return v;
}

// Major, minor and patch of the product version ("13.6.1"; "14.0" has patch 0).
std::optional<int> product_version_part(int part) {
  const auto text = sysctl_text("kern.osproductversion");
  if (!text) return std::nullopt;
  int v[3] = {0, 0, 0};
  if (std::sscanf(text->c_str(), "%d.%d.%d", &v[0], &v[1], &v[2]) < 2) return std::nullopt;
  return v[part];
}
#endif

#if !defined(__APPLE__) && (defined(__x86_64__) || defined(__i386__))
// The processor clock as the kernel reports it ("cpu MHz : 2400.000").
std::optional<std::int32_t> cpuinfo_mhz() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    double mhz = 0.0;
    if (std::sscanf(line.c_str() + colon + 1, "%lf", &mhz) != 1 || mhz < 1.0 || mhz > 2.0e9) return std::nullopt;
    return static_cast<std::int32_t>(mhz);
  }
  return std::nullopt;
}
#endif

class SystemPlatform : public Platform {
 public:
  LocalDateTime local_date_time() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char date[64];
    char time[64];
    std::snprintf(date, sizeof date, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ts.tv_nsec / 1000000));
    return {date, time};
  }

  float processor_time() override {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0f;
    return static_cast<float>(static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1.0e-9);
  }

  // Milliseconds of a steady clock in a 32-bit count that wraps to 0 after 2147483647.
  ClockReading system_clock() override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    constexpr long long kWrap = 2147483648LL;
    return {static_cast<std::int32_t>(((ms % kWrap) + kWrap) % kWrap), 1000, 2147483647};
  }

  std::optional<std::string> host_name() override {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return std::nullopt;
    return std::string(buf);
  }

  std::optional<std::string> login_name() override {
    char buf[256] = {};
    if (getlogin_r(buf, sizeof buf - 1) == 0 && buf[0] != '\0') return std::string(buf);
    // Without a controlling terminal the login record is missing: the account of the process.
    if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) {
      return std::string(pw->pw_name);
    }
    return std::nullopt;
  }

  std::optional<std::int32_t> query(std::uint32_t selector) override {
#if defined(__x86_64__) || defined(__i386__)
    if (selector == kSelArchitecture) return 10;
#endif
#if defined(__APPLE__)
    switch (selector) {
      case kSelClockMHz:
      case kSelClockHz: {
        const auto hz = sysctl_number("hw.cpufrequency");
        if (!hz || *hz == 0) return std::nullopt;
        if (selector == kSelClockMHz) return static_cast<std::int32_t>(*hz / 1000000ULL);
        if (*hz > 2147483647ULL) return std::nullopt;
        return static_cast<std::int32_t>(*hz);
      }
      case kSelSysMajor: return product_version_part(0);
      case kSelSysMinor: return product_version_part(1);
      case kSelSysPatch: return product_version_part(2);
      default: return std::nullopt;
    }
#elif defined(__x86_64__) || defined(__i386__)
    if (selector == kSelClockMHz) return cpuinfo_mhz();
    return std::nullopt;
#else
    (void)selector;
    return std::nullopt;
#endif
  }

  std::string system_name() override {
#if defined(__APPLE__)
    return "MacOS";
#else
    utsname u{};
    if (uname(&u) != 0) return "Unix";
    return u.sysname;
#endif
  }

  std::string system_release() override {
    utsname u{};
    if (uname(&u) != 0) return {};
    return u.release;
  }
};

}  // namespace

std::unique_ptr<Platform> make_system_platform() { return std::make_unique<SystemPlatform>(); }

}  // namespace tavrin::platform
