/*
 * Turns the platform's answers into the texts of the run information, writing each into a
 * records::Text through a rec::write format or by plain assignment. Each function asks the
 * Platform only for what it needs. When an answer is missing, it either puts in a fixed fallback
 * ("Macintosh", "CPU?", "?MHz", "MacOS?") or leaves the text alone. Numbers go through a
 * 4-character field and lose their blanks before being joined, so the joined parts carry no
 * padding between them.
 */
#include "platform/run_queries.h"

#include <cstdint>
#include <optional>
#include <string>

#include "records/record_io.h"
#include "records/text_length.h"

namespace tavrin::platform {

namespace rec = tavrin::records;

// Both strings are padded with blanks to full width before slicing, so a short or empty answer
// gives blank fields instead of an out-of-range substr, and the fractions after the six time
// digits are dropped: "20240131" and "093005.123" become "2024-01-31" and "09:30:05".
void date10_time8(Platform& p, rec::Text& date, rec::Text& time) {
  LocalDateTime now = p.local_date_time();
  now.date.resize(8, ' ');
  now.time.resize(6, ' ');
  const std::string_view d = now.date;
  const std::string_view t = now.time;
  rec::write(date, "(a4,2('-',a2))", d.substr(0, 4), d.substr(4, 2), d.substr(6, 2));
  rec::write(time, "(2(a2,':'),a2)", t.substr(0, 2), t.substr(2, 2), t.substr(4, 2));
}

void hostname(Platform& p, rec::Text& text) {
  const std::optional<std::string> name = p.host_name();
  text = name ? std::string_view(*name) : std::string_view("Macintosh");
}

void username(Platform& p, rec::Text& text) {
  if (const std::optional<std::string> name = p.login_name()) text = *name;
}

namespace {

// Processor families of the processor-type answer; other answers keep the architecture.
std::optional<std::string_view> processor_name(std::int32_t type) {
  switch (static_cast<std::uint32_t>(type)) {
    case 0x0: return "M68000";
    case 0x2: return "M68020";
    case 0x3: return "M68030";
    case 0x4: return "M68040";
    case 0x101: return "PPC601";
    case 0x103: return "PPC603";
    case 0x104: return "PPC604";
    case 0x106: return "PPC603e";
    case 0x107: return "PPC603ev";
    case 0x108: return "PPC750";
    case 0x109: return "PPC604e";
    case 0x10a: return "PPC604ev";
    case 0x10c: return "PPC7400";
    case 0x110: return "PPC7450";
    case 0x111: return "PPC7455";
    case 0x69353836: return "Core-i2";
    case 0x78ea4fbc: return "Core-i2";
    case 0x5490b78c: return "Core-i5";
    default: return std::nullopt;
  }
}

// A number written into a 4-character field, without the field's blanks.
template <class V>
std::string number4(std::string_view format, V v) {
  rec::Text buf(4);
  rec::write(buf, format, v);
  return std::string(rec::stretch(buf.view()));
}

std::string without_blanks(std::string_view s) {
  std::string r;
  // Drops every blank, inside the text as well as around it.
  for (char ch : s)
    if (ch != ' ') r += ch;
  return r;
}

}  // namespace

void hardinfo(Platform& p, rec::Text& text) {
  rec::Text name(8);
  rec::Text speed(6);
  const std::optional<std::int32_t> arch = p.query(kSelArchitecture);
  // Architecture answers 1, 2 and 10 name the family; any other answer, or none, gives "CPU?",
  // which a known processor-type answer below may still replace.
  if (arch && *arch == 1) {
    name = "68K";
  } else if (arch && *arch == 2) {
    name = "PPC";
  } else if (arch && *arch == 10) {
    name = "i86";
  } else {
    name = "CPU?";
  }
  if (const std::optional<std::int32_t> type = p.query(kSelProcessor)) {
    if (const auto refined = processor_name(*type)) name = *refined;
  }
  // The MHz answer is preferred over the Hz one; from 1000 MHz up the speed is shown in GHz with
  // one decimal, so 2400 gives "2.4GHz" and 800 gives "800MHz".
  if (const std::optional<std::int32_t> mhz = p.query(kSelClockMHz)) {
    const std::int32_t v = *mhz;
    if (v >= 1000) {
      speed = number4("(f4.1)", static_cast<float>(v) / 1000.0f) + "GHz";
    } else {
      speed = number4("(i4)", v) + "MHz";
    }
  } else if (const std::optional<std::int32_t> hz = p.query(kSelClockHz)) {
    const std::int32_t v = *hz;
    if (v >= 1000000000) {
      speed = number4("(f4.1)", static_cast<float>(v) / 1.0E9f) + "GHz";
    } else {
      // Below 1e9 Hz the value is cut to whole MHz: 800000000 gives 800 and then "800MHz".
      speed = number4("(i4)", static_cast<std::int32_t>(static_cast<float>(v) / 1.0E6f)) + "MHz";
    }
  } else {
    speed = "?MHz";
  }
  text = without_blanks(name.view()) + "-" + without_blanks(speed.view());
}

std::string release_numbers(std::string_view release) {
  std::string out;
  std::size_t i = 0;
  // Each part must be a run of digits, and the second and third must follow a '.'; text after the
  // third run is ignored, while "6.1" or "v6.1.0" give empty.
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      if (i >= release.size() || release[i] != '.') return {};
      out += '.';
      ++i;
    }
    const std::size_t start = i;
    while (i < release.size() && release[i] >= '0' && release[i] <= '9') ++i;
    if (i == start) return {};
    out.append(release.substr(start, i - start));
  }
  return out;
}

void osversion(Platform& p, rec::Text& text) {
  const std::string system = p.system_name();
  if (system != "MacOS") {
    const std::string numbers = release_numbers(p.system_release());
    text = numbers.empty() ? system + "?" : system + numbers;
    return;
  }
  const auto major = p.query(kSelSysMajor);
  const auto minor = p.query(kSelSysMinor);
  const auto patch = p.query(kSelSysPatch);
  if (major && minor && patch) {
    // Version 10 was the "X" of the system's name.
    const std::string m = *major == 10 ? std::string("X") : without_blanks(number4("(i4)", *major));
    text = "MacOS" + m + "." + number4("(i4)", *minor) + "." + number4("(i4)", *patch);
    return;
  }
  // Reached when any of the three parts fails: the single version answer is written with the (z4)
  // descriptor after "MacOS_", and with no answer either the text is "MacOS?".
  if (const auto version = p.query(kSelSysVersion)) {
    text = "MacOS_" + number4("(z4)", *version);
  } else {
    text = "MacOS?";
  }
}

}  // namespace tavrin::platform
