// Finding the first byte below a limit in a run of bytes, sixteen or eight
// bytes at a step: the description files are most of what the lister
// reads, and each of their bytes is looked at to find the control bytes
// that end or leave a line. Inline, as it is called for every line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parvel {

// The index of the first of the `size` bytes at `bytes` whose value is
// below `limit` (1 to 128), or `size` when there is none.
inline std::size_t FindByteBelow(const unsigned char* bytes, std::size_t size,
                                 unsigned char limit) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // A byte is at least `limit` when the larger of it and `limit` is the
  // byte itself.
  const __m128i floor = _mm_set1_epi8(static_cast<char>(limit));
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i at_least = _mm_cmpeq_epi8(_mm_max_epu8(block, floor), block);
    const unsigned below = ~static_cast<unsigned>(_mm_movemask_epi8(at_least)) & 0xFFFFu;
    if (below != 0) return i + static_cast<std::size_t>(std::countr_zero(below));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    const std::uint64_t below = kOnes * limit;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      // The high bit of each byte under `limit` (a limit up to 128). A
      // borrow only runs upwards, from a byte that is itself flagged, so
      // the lowest flag marks the first such byte exactly.
      const std::uint64_t flags = (word - below) & ~word & kHighBits;
      if (flags != 0) return i + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
  }
  while (i < size && bytes[i] >= limit) ++i;
  return i;
}

// Appends `text` to `out` in runs: the bytes that `plain` lets pass as
// they are go out in one append a run, every other byte as `escape(byte,
// out)` writes it. The escapers of the outputs take every byte of a
// description, most of them plain.
template <class Plain, class Escape>
inline void AppendInRuns(std::string_view text, std::string& out, Plain plain, Escape escape) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* run = at;
    while (run < end && plain(static_cast<unsigned char>(*run))) ++run;
    out.append(at, run);
    if (run == end) return;
    escape(static_cast<unsigned char>(*run), out);
    at = run + 1;
  }
}

}  // namespace parvel
