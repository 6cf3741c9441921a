// What the program asks of the operating system: clocks, host and login names, and the
// processor and system queries. Behind one interface so that a test can answer with
// fixed values and a port can answer from its own system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavrin::platform {

// The local date as eight digits yyyymmdd and the time as hhmmss followed by fractions.
struct LocalDateTime {
  std::string date;
  std::string time;
};

// A counting clock: the count, counts per second and the largest count before it wraps
// to 0. A rate of 0 means there is no clock.
struct ClockReading {
  std::int32_t count = 0;
  std::int32_t rate = 0;
  std::int32_t max = 0;
};

// Four-character selectors of the processor and system queries.
inline constexpr std::uint32_t kSelArchitecture = 0x73797361;  // s y s a
inline constexpr std::uint32_t kSelProcessor = 0x63707574;     // c p u t
inline constexpr std::uint32_t kSelClockMHz = 0x6d636c6b;      // m c l k
inline constexpr std::uint32_t kSelClockHz = 0x70636c6b;       // p c l k
inline constexpr std::uint32_t kSelSysMajor = 0x73797331;      // s y s 1
inline constexpr std::uint32_t kSelSysMinor = 0x73797332;      // s y s 2
inline constexpr std::uint32_t kSelSysPatch = 0x73797333;      // s y s 3
inline constexpr std::uint32_t kSelSysVersion = 0x73797376;    // s y s v: 0x1068 for 10.6.8

class Platform {
 public:
  virtual ~Platform() = default;
  virtual LocalDateTime local_date_time() = 0;
  // Processor time used by the process, seconds.
  virtual float processor_time() = 0;
  virtual ClockReading system_clock() = 0;
  // Nothing when the system cannot tell.
  virtual std::optional<std::string> host_name() = 0;
  virtual std::optional<std::string> login_name() = 0;
  // The 32-bit answer to a selector, or nothing when the query fails.
  virtual std::optional<std::int32_t> query(std::uint32_t selector) = 0;
  // "MacOS" on macOS, where the system version comes from the queries; elsewhere the
  // system's own name ("Linux") with its release text ("6.1.0-18-amd64", empty if unknown).
  virtual std::string system_name() = 0;
  virtual std::string system_release() = 0;
};

// The platform of the machine the program runs on.
std::unique_ptr<Platform> make_system_platform();

}  // namespace tavrin::platform
