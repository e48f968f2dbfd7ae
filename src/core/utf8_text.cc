#include "core/utf8_text.h"

#include "core/byte_scan.h"
#include "host/cp437_unicode.h"

namespace parvel {

void AppendUtf8OfCp437(std::string_view cp437, std::string& out) {
  // ASCII and the bytes that end a line or a text stay as they are.
  AppendInRuns(
      cp437, out,
      [](unsigned char byte) {
        return (byte >= 32 && byte < 127) || byte == 0 || byte == '\r' || byte == '\n';
      },
      [](unsigned char byte, std::string& to) { AppendUtf8(UnicodeOfCp437(byte), to); });
}

void Utf8Check::Take(unsigned char byte) {
  if (!valid_) return;
  if (remaining_ > 0) {
    if (byte < low_ || byte > high_) {
      valid_ = false;
      return;
    }
    --remaining_;
    low_ = 0x80;
    high_ = 0xBF;
    return;
  }
  if (byte < 0x80) return;
  // The lead byte decides the length and the range of the first
  // continuation byte, which rules out overlong forms, surrogates and
  // characters beyond U+10FFFF.
  if (byte >= 0xC2 && byte <= 0xDF) {
    remaining_ = 1;
  } else if (byte == 0xE0) {
    remaining_ = 2;
    low_ = 0xA0;
  } else if (byte == 0xED) {
    remaining_ = 2;
    high_ = 0x9F;
  } else if (byte >= 0xE1 && byte <= 0xEF) {
    remaining_ = 2;
  } else if (byte == 0xF0) {
    remaining_ = 3;
    low_ = 0x90;
  } else if (byte >= 0xF1 && byte <= 0xF3) {
    remaining_ = 3;
  } else if (byte == 0xF4) {
    remaining_ = 3;
    high_ = 0x8F;
  } else {
    valid_ = false;
  }
}

bool HoldsMultiByteUtf8(std::string_view text) {
  // Most lines are ASCII: one pass for a byte of the upper half, and the
  // check only from there, ending at the first byte that breaks it.
  std::size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  if (at == text.size()) return false;
  Utf8Check check;
  for (; at < text.size() && !check.Broken(); ++at)
    check.Take(static_cast<unsigned char>(text[at]));
  return check.Valid();
}

void AssignCp437OfUtf8(std::string_view utf8, std::size_t max, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < utf8.size() && out.size() < max;) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
    for (int i = 1; i < length && at + static_cast<std::size_t>(i) < utf8.size(); ++i) {
      character = (character << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    const int byte = Cp437OfUnicode(character);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
}

}  // namespace parvel
