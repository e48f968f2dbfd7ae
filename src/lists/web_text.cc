#include "lists/web_text.h"

#include <array>
#include <cstring>

#include "core/byte_scan.h"
#include "host/cp437_unicode.h"
#include "host/short_copy.h"

namespace parvel {

namespace {

// Any other character as the page shows it: its CP437 glyph, CR and LF
// too, so that a text stays on its line, and byte 0, which has none, as
// U+FFFD. The page and the JSON outputs show the same characters.
void AppendShown(unsigned char byte, std::string& out) {
  AppendUtf8(byte == 0 ? U'\uFFFD' : UnicodeOfCp437(byte), out);
}

void AppendHtmlEscape(unsigned char byte, std::string& out) {
  switch (byte) {
    case '&': out.append("&amp;"); return;
    case '<': out.append("&lt;"); return;
    case '>': out.append("&gt;"); return;
    case '"': out.append("&quot;"); return;
    case '\'': out.append("&#39;"); return;
    default: AppendShown(byte, out); return;
  }
}

void AppendJsonEscape(unsigned char byte, std::string& out) {
  switch (byte) {
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    case '<': out.append("\\u003c"); return;
    case '>': out.append("\\u003e"); return;
    case '&': out.append("\\u0026"); return;
    default: AppendShown(byte, out); return;
  }
}

// What an escaper writes for each byte: at most kWebTextMostPerByte bytes,
// their count in the last of eight, so that each is put with one copy of
// eight.
using EscapeCode = std::array<char, 8>;
using EscapeCodes = std::array<EscapeCode, 256>;
static_assert(kWebTextMostPerByte + 2 <= sizeof(EscapeCode));

EscapeCodes MakeEscapeCodes(void (*escape)(unsigned char, std::string&)) {
  EscapeCodes codes{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::string code;
    escape(static_cast<unsigned char>(byte), code);
    std::memcpy(codes[byte].data(), code.data(), code.size());
    codes[byte].back() = static_cast<char>(code.size());
  }
  return codes;
}

// `text` in runs: the bytes that `Plain` (a PrintableBut) lets pass are
// copied a run at a time, every other byte is put as its code.
template <class Plain>
char* PutInRuns(std::string_view text, char* out, Plain, const EscapeCodes& codes) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    const std::size_t run = Plain::Run(at, left);
    CopyShortBytes(out, reinterpret_cast<const char*>(at), run);
    out += run;
    if (run == left) break;
    const EscapeCode& code = codes[at[run]];
    std::memcpy(out, code.data(), sizeof code);
    out += code.back();
    at += run + 1;
    left -= run + 1;
  }
  return out;
}

// Appends what `put` writes for `cp437`, which needs the room of `most`.
template <class Put>
void AppendPut(std::string_view cp437, std::size_t most, std::string& out, Put put) {
  const std::size_t start = out.size();
  out.resize(start + most);
  const char* const end = put(cp437, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

char* PutHtmlText(std::string_view cp437, char* out) {
  static const EscapeCodes codes = MakeEscapeCodes(AppendHtmlEscape);
  return PutInRuns(cp437, out, PrintableBut<'&', '<', '>', '"', '\''>{}, codes);
}

char* PutJsonString(std::string_view cp437, char* out) {
  static const EscapeCodes codes = MakeEscapeCodes(AppendJsonEscape);
  *out++ = '"';
  out = PutInRuns(cp437, out, PrintableBut<'"', '\\', '<', '>', '&'>{}, codes);
  *out++ = '"';
  return out;
}

void AppendHtmlText(std::string_view cp437, std::string& out) {
  AppendPut(cp437, HtmlTextMost(cp437.size()), out, PutHtmlText);
}

void AppendJsonString(std::string_view cp437, std::string& out) {
  AppendPut(cp437, JsonStringMost(cp437.size()), out, PutJsonString);
}

}  // namespace parvel
