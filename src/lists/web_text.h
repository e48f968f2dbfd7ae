// BBS texts (CP437) as the web page and the JSON outputs write them:
// UTF-8, every character as the page shows it (the control bytes as their
// CP437 glyphs, byte 0 as U+FFFD), and nothing of them ever read as markup
// or as the end of a string.
#pragma once

#include <string>
#include <string_view>

namespace parvel {

// HTML text, good inside an element and inside a quoted attribute: & < >
// " ' as character references, the control bytes as their CP437 glyphs (CR
// and LF too, so a text stays on its line), byte 0 as U+FFFD.
void AppendHtmlText(std::string_view cp437, std::string& out);

// A JSON string with its quotes: the characters the page shows (CR, LF and
// byte 0 as on the page, never as escapes), with " and \ escaped, and < > &
// as \u003c \u003e \u0026, so the document can stand inside a web page's
// script element.
void AppendJsonString(std::string_view cp437, std::string& out);

}  // namespace parvel
