// UTF-8 beside CP437: the texts the program reads may be written in UTF-8
// (CHARSET UTF-8), and the outputs for today's callers are UTF-8. Inside,
// every text stays CP437, one byte a character, so that columns and the
// 255-character limits count characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parvel {

// How the lists are written and the settings file and templates are read.
enum class TextCharset : std::uint8_t { Cp437, Utf8 };

// Appends `cp437` in UTF-8, each byte as its CP437 character: the glyphs for
// bytes 1-31 and 127, CR and LF aside, which stay themselves; byte 0 as
// U+0000.
void AppendUtf8OfCp437(std::string_view cp437, std::string& out);

// The same conversion, written at `out`, which has room for 3 bytes a byte
// of `cp437` and one more (a character takes at most three bytes, and each
// is put with a copy of four); returns the end of what it wrote.
char* PutUtf8OfCp437(std::string_view cp437, char* out);

// Tells, a byte at a time, whether bytes are well-formed UTF-8 (RFC 3629: no
// overlong forms, no surrogates, nothing beyond U+10FFFF).
class Utf8Check {
 public:
  void Take(unsigned char byte);
  // True when every byte taken so far is UTF-8 and no character is left open.
  bool Valid() const { return valid_ && remaining_ == 0; }
  // True once a byte has been taken that no UTF-8 text can hold there.
  bool Broken() const { return !valid_; }

 private:
  bool valid_ = true;
  int remaining_ = 0;  // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
};

// True when `text` is UTF-8 throughout and holds at least one character of
// more than one byte: text written in UTF-8, which a CP437 reading shows as
// other characters. ASCII alone is no such text.
bool HoldsMultiByteUtf8(std::string_view text);

// Assigns to `out` the CP437 bytes of the well-formed UTF-8 text `utf8`, at
// most `max` of them: each character as its CP437 byte, "?" for one that
// code page 437 lacks.
void AssignCp437OfUtf8(std::string_view utf8, std::size_t max, std::string& out);

// The byte-order mark that some editors put in front of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace parvel
