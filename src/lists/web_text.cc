#include "lists/web_text.h"

#include "host/cp437_unicode.h"

namespace parvel {

void AppendHtmlText(std::string_view cp437, std::string& out) {
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out.append("&amp;"); continue;
      case '<': out.append("&lt;"); continue;
      case '>': out.append("&gt;"); continue;
      case '"': out.append("&quot;"); continue;
      case '\'': out.append("&#39;"); continue;
      default: break;
    }
    if (byte >= 32 && byte < 127) {
      out.push_back(c);
    } else if (byte == 0) {
      AppendUtf8(U'\uFFFD', out);
    } else {
      AppendUtf8(UnicodeOfCp437(byte), out);
    }
  }
}

void AppendJsonString(std::string_view cp437, std::string& out) {
  out.push_back('"');
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); continue;
      case '\\': out.append("\\\\"); continue;
      case '\r': out.append("\\r"); continue;
      case '\n': out.append("\\n"); continue;
      case '\0': out.append("\\u0000"); continue;
      case '<': out.append("\\u003c"); continue;
      case '>': out.append("\\u003e"); continue;
      case '&': out.append("\\u0026"); continue;
      default: break;
    }
    if (byte >= 32 && byte < 127) {
      out.push_back(c);
    } else {
      AppendUtf8(UnicodeOfCp437(byte), out);
    }
  }
  out.push_back('"');
}

}  // namespace parvel
