// What standard error may carry. Its lines hold path texts, names and
// arguments that come from BBS files and the command line, and they go to
// terminals as often as to logs: a byte there must never reach a terminal
// as a command, nor hide what the line says.
//
// The rule, byte by byte: printable ASCII (32-126, the backslash too, so
// that DOS paths stay readable) passes as it is. Every other byte is
// written as a backslash and its three octal digits ("\033" for ESC,
// "\233" for a raw CSI), except where the locale's codeset is UTF-8 and the
// byte begins a well-formed UTF-8 character (RFC 3629: no overlong form, no
// surrogate, nothing beyond U+10FFFF) other than a C1 control
// (U+0080-U+009F): that character passes whole. So every control byte
// below 32, 127, the C1 controls raw and in UTF-8 ("\302\233"), and in any
// other codeset every byte of 128 and above are escaped; a broken or cut
// UTF-8 sequence is escaped one byte at a time.
#pragma once

#include <string>
#include <string_view>

namespace parvel {

// Appends `text` to `out` by the rule above; `utf8` is the locale's codeset
// (LocaleIsUtf8).
void AppendVisibleBytes(std::string_view text, bool utf8, std::string* out);

}  // namespace parvel
