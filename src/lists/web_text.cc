#include "lists/web_text.h"

#include "core/byte_scan.h"
#include "host/cp437_unicode.h"

namespace parvel {

namespace {

// Any other character as the page shows it: its CP437 glyph, CR and LF
// too, so that a text stays on its line, and byte 0, which has none, as
// U+FFFD. The page and the JSON outputs show the same characters.
void AppendShown(unsigned char byte, std::string& out) {
  AppendUtf8(byte == 0 ? U'\uFFFD' : UnicodeOfCp437(byte), out);
}

}  // namespace

void AppendHtmlText(std::string_view cp437, std::string& out) {
  AppendInRuns(cp437, out, PrintableBut<'&', '<', '>', '"', '\''>{},
               [](unsigned char byte, std::string& to) {
                 switch (byte) {
                   case '&': to.append("&amp;"); return;
                   case '<': to.append("&lt;"); return;
                   case '>': to.append("&gt;"); return;
                   case '"': to.append("&quot;"); return;
                   case '\'': to.append("&#39;"); return;
                   default: AppendShown(byte, to); return;
                 }
               });
}

void AppendJsonString(std::string_view cp437, std::string& out) {
  out.push_back('"');
  AppendInRuns(cp437, out, PrintableBut<'"', '\\', '<', '>', '&'>{},
               [](unsigned char byte, std::string& to) {
                 switch (byte) {
                   case '"': to.append("\\\""); return;
                   case '\\': to.append("\\\\"); return;
                   case '<': to.append("\\u003c"); return;
                   case '>': to.append("\\u003e"); return;
                   case '&': to.append("\\u0026"); return;
                   default: AppendShown(byte, to); return;
                 }
               });
  out.push_back('"');
}

}  // namespace parvel
