#include "core/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

// Every position in runs long enough for each step width (two blocks, one,
// a word, a byte), between text bytes that lie on either side of the
// limit's neighbours and of the sign bit (a scan that compares bytes as
// signed, or lets a borrow from one byte flag the next, finds the wrong
// one).
TEST(FindByteBelow, FindsTheFirstByteBelowTheLimitAtEveryPosition) {
  const unsigned char fillers[] = {28, 29, ' ', 0x7F, 0x80, 0x9B, 0xFF};
  const unsigned char stops[] = {0, 1, 10, 27};
  for (unsigned char filler : fillers) {
    for (std::size_t size : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 40u, 48u, 57u}) {
      const std::basic_string<unsigned char> text(size, filler);
      EXPECT_EQ(FindByteBelow(text.data(), size, 28), size) << int(filler) << " " << size;
      for (unsigned char stop : stops) {
        for (std::size_t at = 0; at < size; ++at) {
          std::basic_string<unsigned char> with_stop = text;
          with_stop[at] = stop;
          if (at + 1 < size) with_stop[at + 1] = 0;  // only the first counts
          EXPECT_EQ(FindByteBelow(with_stop.data(), size, 28), at)
              << int(filler) << " " << int(stop) << " at " << at << " of " << size;
        }
      }
    }
  }
}

TEST(FindByteBelow, TheLimitItselfIsNotBelow) {
  const unsigned char bytes[] = {30, 29, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
                                 28, 28, 27};
  EXPECT_EQ(FindByteBelow(bytes, sizeof bytes, 28), 18u);
  EXPECT_EQ(FindByteBelow(bytes, sizeof bytes, 29), 2u);
  EXPECT_EQ(FindByteBelow(bytes, sizeof bytes, 128), 0u);
}

// An escaper's run of plain bytes ends at every byte outside printable
// ASCII and at each of its special ones, at every position of runs long
// enough for a block and for the last block that ends at the end.
TEST(PrintableBut, TheRunEndsAtTheFirstByteThatIsNoPlainOne) {
  using Markup = PrintableBut<'&', '<', '>', '"', '\''>;
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 40u}) {
    const std::basic_string<unsigned char> text(size, 'a');
    EXPECT_EQ(Markup::Run(text.data(), size), size) << size;
    for (unsigned stop = 0; stop < 256; ++stop) {
      if (Markup::Holds(static_cast<unsigned char>(stop))) continue;
      for (std::size_t at = 0; at < size; ++at) {
        std::basic_string<unsigned char> with_stop = text;
        with_stop[at] = static_cast<unsigned char>(stop);
        if (at + 1 < size) with_stop[at + 1] = '<';  // only the first counts
        EXPECT_EQ(Markup::Run(with_stop.data(), size), at)
            << stop << " at " << at << " of " << size;
      }
    }
  }
  // The plain ones: all of printable ASCII but the five.
  for (unsigned byte = 0; byte < 256; ++byte) {
    const bool plain = byte >= 32 && byte <= 126 && byte != '&' && byte != '<' && byte != '>' &&
                       byte != '"' && byte != '\'';
    EXPECT_EQ(Markup::Holds(static_cast<unsigned char>(byte)), plain) << byte;
  }
}

}  // namespace
}  // namespace parvel
