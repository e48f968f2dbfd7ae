#include "host/ascii_case.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace parvel {
namespace {

// Every byte value in every place of the word, beside neighbours that lie
// at the edges of the letters and of the sign bit: each byte is upper-cased
// as AsciiUpper does it, and no other byte changes.
TEST(AsciiUpper8, UpperCasesEachByteAsAsciiUpperDoes) {
  const unsigned char neighbours[] = {0x00, '`', 'a', 'z', '{', 0x7F, 0x80, 0xE1, 0xFF};
  for (unsigned char neighbour : neighbours) {
    for (int value = 0; value < 256; ++value) {
      for (int place = 0; place < 8; ++place) {
        unsigned char bytes[8];
        for (unsigned char& b : bytes) b = neighbour;
        bytes[place] = static_cast<unsigned char>(value);
        std::uint64_t word = 0;
        for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
        const std::uint64_t upper = AsciiUpper8(word);
        for (int i = 0; i < 8; ++i) {
          const auto got = static_cast<unsigned char>(upper >> (8 * i));
          const auto want = static_cast<unsigned char>(AsciiUpper(static_cast<char>(bytes[i])));
          ASSERT_EQ(got, want) << "byte " << value << " at " << place << " beside "
                               << int(neighbour) << ", place " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace parvel
