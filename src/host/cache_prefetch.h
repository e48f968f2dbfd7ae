// Asking the processor for bytes that the listing reads soon. The first
// bytes of a header or description file are read into memory on one of the
// host's threads (first_windows.h), so they lie in another processor's
// cache when the listing comes to them. Asked for some records ahead, they
// are at hand when their turn comes. A hint only: it changes no byte, and
// an address it asks for is never read.
#pragma once

#include <cstddef>

namespace parvel {

// How far ahead of its reading the listing asks for bytes: eight header
// records of 194 bytes, or the descriptions of about a dozen files.
inline constexpr std::size_t kPrefetchAhead = 8 * 194;
inline constexpr std::size_t kCacheLine = 64;

// Asks for the cache lines of the `bytes` bytes that begin `ahead` bytes
// past `at`, as far as they lie before `end`.
inline void PrefetchAhead(const unsigned char* at, const unsigned char* end, std::size_t ahead,
                          std::size_t bytes) {
  const auto held = static_cast<std::size_t>(end - at);
  for (std::size_t offset = ahead; offset < ahead + bytes && offset < held; offset += kCacheLine) {
    __builtin_prefetch(at + offset);
  }
}

}  // namespace parvel
