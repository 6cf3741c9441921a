/*
 * Tests the platform queries that fill fixed-length text fields: the processor name and speed, the
 * system version, the date and time, the host name and the user name. Each case builds a
 * FixedPlatform, sets only the answers, name, release, times, host or login it needs, runs one
 * query into a records::Text of a set length and compares the text with its trailing blanks
 * trimmed. The last test runs against make_system_platform and checks only the shape of what the
 * running machine answers, since its values differ from machine to machine.
 */
#include <gtest/gtest.h>

#include "platform/fixed_platform.h"
#include "platform/run_queries.h"

namespace tavrin::platform {
namespace {

using Answers = std::map<std::uint32_t, std::int32_t>;

// The architecture answer picks the family (10 gives i86, 1 gives 68K, 2 gives PPC, no answer
// gives CPU?) and a processor answer may refine it. Clocks below 1000 MHz print as MHz and higher
// ones as GHz with one decimal: 1420 gives 1.4GHz. The Hz query is used only when MHz has no
// answer: 1250000000 Hz gives 1.3GHz.
TEST(Hardinfo, NameAndSpeedFromTheQueries) {
  struct Case {
    const char* what;
    Answers answers;
    std::string_view text;
  };
  const Case cases[] = {
      {"nothing answers", {}, "CPU?-?MHz"},
      {"x86 without clock", {{kSelArchitecture, 10}}, "i86-?MHz"},
      {"68K", {{kSelArchitecture, 1}}, "68K-?MHz"},
      {"processor type 1 keeps the family", {{kSelArchitecture, 1}, {kSelProcessor, 1}}, "68K-?MHz"},
      {"PPC refined", {{kSelArchitecture, 2}, {kSelProcessor, 0x110}, {kSelClockMHz, 1420}}, "PPC7450-1.4GHz"},
      {"unknown architecture refined", {{kSelArchitecture, 7}, {kSelProcessor, 0x5490b78c}, {kSelClockMHz, 2500}},
       "Core-i5-2.5GHz"},
      {"999 MHz", {{kSelArchitecture, 10}, {kSelClockMHz, 999}}, "i86-999MHz"},
      {"1000 MHz", {{kSelArchitecture, 10}, {kSelClockMHz, 1000}}, "i86-1.0GHz"},
      {"2400 MHz", {{kSelArchitecture, 10}, {kSelClockMHz, 2400}}, "i86-2.4GHz"},
      {"45 MHz", {{kSelArchitecture, 2}, {kSelClockMHz, 45}}, "PPC-45MHz"},
      {"Hz when MHz fails", {{kSelArchitecture, 2}, {kSelClockHz, 1250000000}}, "PPC-1.3GHz"},
      {"Hz below a GHz", {{kSelArchitecture, 2}, {kSelClockHz, 533000000}}, "PPC-533MHz"},
      {"MHz wins over Hz", {{kSelArchitecture, 2}, {kSelClockMHz, 300}, {kSelClockHz, 1250000000}}, "PPC-300MHz"},
  };
  // A fresh FixedPlatform for each case, so no answer from an earlier case can reach a later one.
  for (const Case& k : cases) {
    FixedPlatform p;
    p.answers = k.answers;
    records::Text text(30);
    hardinfo(p, text);
    EXPECT_EQ(text.trimmed_right(), k.text) << k.what;
  }
}

// With major 10 the text is MacOSX. plus minor and patch, and with any other major it is MacOS
// plus all three. Without a patch the packed version answer is shown in hex after MacOS_, and with
// no answers at all the text is MacOS?. The 13-character field cuts MacOS123.456.789 to
// MacOS123.456..
TEST(Osversion, FromTheSystemQueriesOnMacOS) {
  struct Case {
    Answers answers;
    std::string_view text;
  };
  const Case cases[] = {
      {{{kSelSysMajor, 10}, {kSelSysMinor, 6}, {kSelSysPatch, 8}}, "MacOSX.6.8"},
      {{{kSelSysMajor, 10}, {kSelSysMinor, 13}, {kSelSysPatch, 6}}, "MacOSX.13.6"},
      {{{kSelSysMajor, 11}, {kSelSysMinor, 2}, {kSelSysPatch, 3}}, "MacOS11.2.3"},
      {{{kSelSysMajor, 10}, {kSelSysMinor, 6}, {kSelSysVersion, 0x1068}}, "MacOS_1068"},  // patch query fails
      {{{kSelSysVersion, 0x1049}}, "MacOS_1049"},
      {{}, "MacOS?"},
      {{{kSelSysMajor, 123}, {kSelSysMinor, 456}, {kSelSysPatch, 789}}, "MacOS123.456."},  // cut to 13
  };
  for (const Case& k : cases) {
    FixedPlatform p;
    p.name = "MacOS";
    p.answers = k.answers;
    records::Text text(13);
    osversion(p, text);
    EXPECT_EQ(text.trimmed_right(), k.text);
  }
}

TEST(Osversion, OtherSystemsGiveTheirNameAndRelease) {
  struct Case {
    std::string name, release;
    std::string_view text;
  };
  const Case cases[] = {
      {"Linux", "6.1.0-18-amd64", "Linux6.1.0"},
      {"Linux", "5.15.90.1-microsoft-standard", "Linux5.15.90"},
      {"Linux", "6.18.44-fc-v2771", "Linux6.18.44"},
      {"Linux", "", "Linux?"},
      {"Linux", "6.1", "Linux?"},
      {"FreeBSD", "14.0-RELEASE", "FreeBSD?"},
      {"FreeBSD", "13.2.1-RELEASE", "FreeBSD13.2.1"},
      {"Linux", "123.456.789", "Linux123.456."},  // cut to 13
  };
  for (const Case& k : cases) {
    FixedPlatform p;
    p.name = k.name;
    p.release = k.release;
    records::Text text(13);
    osversion(p, text);
    EXPECT_EQ(text.trimmed_right(), k.text) << k.release;
  }
}

// The date arrives as YYYYMMDD and the time as hhmmss plus a fraction. The separators are put in
// and the fraction is dropped.
TEST(Date10Time8, DigitsAtTheirPlaces) {
  FixedPlatform p;
  p.times = {{"20231105", "235959.999"}};
  records::Text date(10), time(8);
  date10_time8(p, date, time);
  EXPECT_EQ(date, "2023-11-05");
  EXPECT_EQ(time, "23:59:59");
}

// Text that is too long is cut to the field: 40 h characters become 35 and the login becomes
// geologist-. Once both answers are reset, the host falls back to Macintosh.
TEST(HostAndUser, FallbacksAndFieldLengths) {
  FixedPlatform p;
  records::Text host(35, "before"), user(10, "before");
  p.host = std::string(40, 'h');
  p.login = "geologist-with-long-name";
  hostname(p, host);
  username(p, user);
  EXPECT_EQ(host, std::string(35, 'h'));
  EXPECT_EQ(user, "geologist-");
  p.host.reset();
  p.login.reset();
  hostname(p, host);
  username(p, user);
  EXPECT_EQ(host.trimmed_right(), "Macintosh");
  EXPECT_EQ(user, "geologist-");  // no fallback: the field keeps what it held
}

// Only the forms are checked: an 8-digit date, a time that begins with six digits, a clock
// counting at 1000 per second up to 2147483647, a count and a processor time that are not
// negative, and a version text that is not empty.
TEST(SystemPlatform, AnswersInTheExpectedForms) {
  const auto p = make_system_platform();
  const LocalDateTime now = p->local_date_time();
  ASSERT_EQ(now.date.size(), 8u);
  EXPECT_EQ(now.date.find_first_not_of("0123456789"), std::string::npos);
  ASSERT_GE(now.time.size(), 6u);
  EXPECT_EQ(now.time.substr(0, 6).find_first_not_of("0123456789"), std::string::npos);
  const ClockReading clk = p->system_clock();
  EXPECT_EQ(clk.rate, 1000);
  EXPECT_EQ(clk.max, 2147483647);
  EXPECT_GE(clk.count, 0);
  EXPECT_GE(p->processor_time(), 0.0f);
  records::Text os(13);
  osversion(*p, os);
  EXPECT_NE(os.trimmed_right(), "");
}

}  // namespace
}  // namespace tavrin::platform
