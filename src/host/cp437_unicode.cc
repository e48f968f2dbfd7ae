/*
 * Converts between CP437 bytes and Unicode characters in both directions and encodes characters as
 * UTF-8. Byte to character is a direct table index through GlyphOf; character to byte is a binary
 * search in kGlyphOrder, which is built from GlyphOf at compile time, so the two directions cannot
 * drift apart.
 */
#include "host/cp437_unicode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace parvel {

namespace {

// The control bytes 1 to 31 as the PC screen shows them.
constexpr char32_t kControlGlyphs[] =
    U"\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
    U"\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2"
    U"\u25BC";
constexpr char32_t kDeleteGlyph = U'\u2302';
// The upper half, 0x80 to 0xFF.
constexpr char32_t kUpperHalf[] =
    U"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5"
    U"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192"
    U"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB"
    U"\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510"
    U"\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567"
    U"\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580"
    U"\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229"
    U"\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0";
// The extra element in both checks is the literal's terminating null; a glyph dropped or added
// would shift every later byte's character.
static_assert(sizeof kControlGlyphs / sizeof kControlGlyphs[0] == 31 + 1);
static_assert(sizeof kUpperHalf / sizeof kUpperHalf[0] == 128 + 1);

constexpr char32_t GlyphOf(unsigned byte) {
  if (byte >= 1 && byte < 32) return kControlGlyphs[byte - 1];
  if (byte == 127) return kDeleteGlyph;
  if (byte >= 128) return kUpperHalf[byte - 128];
  return byte;
}

// Every glyph that is not ASCII, with its byte, in the order of the
// characters: 160 entries, looked up by halving.
using GlyphEntry = std::pair<char32_t, unsigned char>;
constexpr std::size_t kGlyphCount = 31 + 1 + 128;

// Skips byte 0 and 32 to 126, which stand for themselves, so the loop fills exactly kGlyphCount
// entries.
constexpr std::array<GlyphEntry, kGlyphCount> MakeGlyphOrder() {
  std::array<GlyphEntry, kGlyphCount> entries{};
  std::size_t at = 0;
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (byte >= 32 && byte < 127) continue;
    entries[at++] = {GlyphOf(byte), static_cast<unsigned char>(byte)};
  }
  // Pairs compare by character first, the order that the lower_bound in Cp437OfUnicode depends on.
  std::sort(entries.begin(), entries.end());
  return entries;
}

constexpr std::array<GlyphEntry, kGlyphCount> kGlyphOrder = MakeGlyphOrder();

}  // namespace

char32_t UnicodeOfCp437(unsigned char byte) { return GlyphOf(byte); }

// Several characters can give one byte: U+0001 returns 1 as ASCII, and U+263A returns 1 through
// the table.
int Cp437OfUnicode(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  // Byte 0 is in no entry, so this key sorts just before the entry of the same character: U+00E9
  // lands on {U+00E9, 0x82} and gives 0x82.
  const auto found = std::lower_bound(kGlyphOrder.begin(), kGlyphOrder.end(),
                                      GlyphEntry{character, 0});
  if (found == kGlyphOrder.end() || found->first != character) return -1;
  return found->second;
}

// The lead byte carries the top bits and each following byte six more: U+2592 becomes E2 96 92.
void AppendUtf8(char32_t character, std::string& out) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (character >> 12)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (character >> 18)));
    out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

}  // namespace parvel
