// CP437 shown in plain ASCII, for a console whose locale is not UTF-8: one
// printable character for each byte, so that columns and frames hold.
#pragma once

namespace parvel {

// Bytes 32-126 as they are; box drawing as "-", "=", "|" and "+"; shades and
// blocks as "#"; letters with marks as their plain letter; every other byte
// (0, the control bytes, 127, Greek letters, signs) as "?".
char AsciiOfCp437(unsigned char byte);

}  // namespace parvel
