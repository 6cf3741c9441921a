#include "outputs/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

namespace tavrin::outputs {
namespace {

struct DigestCase {
  const char* name;
  std::string bytes;
  const char* hex;
};

// The published test vectors, and lengths on each side of the padding's block limits (a
// message of 55 bytes still takes its length in the same block, 56 needs a second one).
const DigestCase kDigests[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"55 bytes", std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
    {"56 bytes", std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
    {"63 bytes", std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
    {"64 bytes", std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    {"65 bytes", std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
    {"119 bytes", std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
    {"120 bytes", std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, KnownDigests) {
  for (const DigestCase& c : kDigests) EXPECT_EQ(sha256_hex(c.bytes), c.hex) << c.name;
}

// Fed in two pieces split anywhere, the digest is that of the whole: the buffering across
// pieces is where an incremental digest goes wrong.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i * 37 + 11);
  const std::string whole = sha256_hex(bytes);
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    Sha256 digest;
    digest.update(std::string_view(bytes).substr(0, split));
    digest.update(std::string_view(bytes).substr(split));
    EXPECT_EQ(digest.hex_digest(), whole) << "split at " << split;
  }
}

class Sha256File : public testing::ScratchFolder {};

TEST_F(Sha256File, DigestOfAFileAndOfNoFile) {
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  put("DATA", bytes);
  EXPECT_EQ(sha256_file_hex(path("DATA")), sha256_hex(bytes));
  EXPECT_EQ(sha256_file_hex(path("missing")), std::nullopt);
}

}  // namespace
}  // namespace tavrin::outputs
