/*
 * Maps the stream's next draw onto the whole numbers lo to hi, inclusive, by remainder.
 */
#include "synth/draw_stream.h"

namespace tavrin::synth {

int DrawStream::uniform_int(int lo, int hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
  return lo + static_cast<int>(next() % span);
}

}  // namespace tavrin::synth
