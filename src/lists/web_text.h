// BBS texts (CP437) as the web page and the JSON outputs write them:
// UTF-8, every character as the page shows it (the control bytes as their
// CP437 glyphs, byte 0 as U+FFFD), and nothing of them ever read as markup
// or as the end of a string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/composed_line.h"

namespace parvel {

// The most bytes a CP437 byte becomes in either form ("&quot;", "\u003c").
inline constexpr std::size_t kWebTextMostPerByte = 6;

// HTML text, good inside an element and inside a quoted attribute: & < >
// " ' as character references, the control bytes as their CP437 glyphs (CR
// and LF too, so a text stays on its line), byte 0 as U+FFFD.
void AppendHtmlText(std::string_view cp437, std::string& out);
// The same written at `out`, which has room for HtmlTextMost bytes of
// `cp437`; returns the end of what it wrote.
char* PutHtmlText(std::string_view cp437, char* out);
// The room PutHtmlText needs: each byte's most, and two more, as each
// escaped byte is put with a copy of eight.
constexpr std::size_t HtmlTextMost(std::size_t cp437_size) {
  return kWebTextMostPerByte * cp437_size + 2;
}
// The same at the end of `line`.
inline void AppendHtmlText(std::string_view cp437, ComposedLine& line) {
  line.Keep(PutHtmlText(cp437, line.Room(HtmlTextMost(cp437.size()))));
}

// A JSON string with its quotes: the characters the page shows (CR, LF and
// byte 0 as on the page, never as escapes), with " and \ escaped, and < > &
// as \u003c \u003e \u0026, so the document can stand inside a web page's
// script element.
void AppendJsonString(std::string_view cp437, std::string& out);
// The same written at `out`, which has room for JsonStringMost bytes of
// `cp437`; returns the end of what it wrote.
char* PutJsonString(std::string_view cp437, char* out);
// The room PutJsonString needs: HtmlTextMost's and the quotes.
constexpr std::size_t JsonStringMost(std::size_t cp437_size) {
  return HtmlTextMost(cp437_size) + 2;
}

}  // namespace parvel
