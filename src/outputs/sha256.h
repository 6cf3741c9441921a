// SHA-256 of the input files, so that a result names the exact bytes it came from.
// Written here (FIPS 180-4) to keep the output layer free of a cryptography library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::outputs {

// Digest of a stream of bytes fed in any number of pieces.
class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string hex_digest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes fed so far
};

std::string sha256_hex(std::string_view bytes);

// The digest of a whole file, or nothing when it cannot be opened or read.
std::optional<std::string> sha256_file_hex(const std::string& path);

}  // namespace tavrin::outputs
