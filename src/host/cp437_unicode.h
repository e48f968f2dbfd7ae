// The characters of code page 437 as Unicode: the console shows CP437 text
// in a UTF-8 locale with them, and the UTF-8 lists, the web page and the
// JSON document are written with them.
#pragma once

#include <string>

namespace parvel {

// The character a CP437 byte stands for. Bytes 1 to 31 and 127 are the
// glyphs the PC screen shows for them (☺ ... ⌂), never control codes; byte 0
// is U+0000, which every caller decides on for itself.
char32_t UnicodeOfCp437(unsigned char byte);

// The CP437 byte of a character, or -1 when code page 437 has none. ASCII,
// the control codes among it, stands for itself; each glyph of the table
// above stands for its byte.
int Cp437OfUnicode(char32_t character);

// Appends the UTF-8 bytes of a character (below U+110000).
void AppendUtf8(char32_t character, std::string& out);

}  // namespace parvel
