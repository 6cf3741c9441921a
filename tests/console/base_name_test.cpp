/*
 * Checks base_name, which writes the last component of a path into a fixed-length text and sets n
 * to that component's length. The table covers a bare name, a root slash, trailing slashes,
 * surrounding blanks and a name longer than the text.
 */
#include <gtest/gtest.h>

#include "console/base_name.h"

namespace tavrin::console {
namespace {

TEST(BaseName, LastComponentOfThePath) {
  struct Case {
    std::string_view path;
    std::size_t base_length;
    std::string_view base;
    std::int32_t n;
  };
  const Case cases[] = {
      {"/data/runs/param.txt", 30, "param.txt", 9},
      {"data.txt", 30, "data.txt", 8},
      {"/data.txt", 30, "data.txt", 8},
      {"/", 30, "/", 1},
      {"results/", 30, "results/", 8},  // the final slash is kept
      {"a/b/", 30, "b/", 2},
      {"  /x/y/file.dat   ", 30, "file.dat", 8},
      {"/d/abcdefghijklmnopqrstuvwxyz0123456789.txt", 30, "abcdefghijklmnopqrstuvwxyz0123", 40},
      {"?", 30, "?", 1},
  };
  for (const Case& k : cases) {
    records::Text base(k.base_length, "old");
    // n starts at -1 so that a call leaving it unset cannot pass.
    std::int32_t n = -1;
    // n counts the whole component even when the text is shorter: the 40-character name leaves 30
    // characters in base but n is 40.
    base_name(n, base, k.path);
    EXPECT_EQ(base.trimmed_right(), k.base) << "'" << k.path << "'";
    EXPECT_EQ(n, k.n) << "'" << k.path << "'";
  }
}

}  // namespace
}  // namespace tavrin::console
