#include "host/visible_bytes.h"

#include <cstddef>

namespace parvel {

namespace {

bool PrintableAscii(unsigned char byte) { return byte >= 32 && byte <= 126; }

// The length of the well-formed UTF-8 character of more than one byte that
// begins `text`, 0 when none does. The range of the second byte depends on
// the first: this is what rules out overlong forms, surrogates and what
// lies beyond U+10FFFF.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < low || byte > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// U+0080-U+009F, in UTF-8 C2 80 to C2 9F: the C1 controls, CSI among them.
bool Utf8C1Control(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) <= 0x9F;
}

void AppendOctalEscape(unsigned char byte, std::string* out) {
  out->push_back('\\');
  out->push_back(static_cast<char>('0' + (byte >> 6)));
  out->push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
  out->push_back(static_cast<char>('0' + (byte & 7)));
}

}  // namespace

void AppendVisibleBytes(std::string_view text, bool utf8, std::string* out) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (PrintableAscii(byte)) {
      out->push_back(text[at]);
      ++at;
      continue;
    }
    if (utf8) {
      const std::size_t length = Utf8CharacterLength(text.substr(at));
      const std::string_view character = text.substr(at, length);
      if (length != 0 && !Utf8C1Control(character)) {
        out->append(character);
        at += length;
        continue;
      }
    }
    AppendOctalEscape(byte, out);
    ++at;
  }
}

}  // namespace parvel
