/*
 * Expands a link pattern in one pass from left to right, so that text put in for a field is not
 * scanned again and a file name cannot bring in a field of its own.
 */
#include "lists/site_link.h"

#include "core/number_text.h"
#include "core/utf8_text.h"

namespace parvel {

namespace {

constexpr bool Unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

void AppendPercentEncoded(std::string_view cp437, std::string& out) {
  std::string utf8;
  AppendUtf8OfCp437(cp437, utf8);
  constexpr char kHex[] = "0123456789ABCDEF";
  // Each byte of a multi-byte character is encoded by itself: CP437 0x81 becomes UTF-8 C3 BC and
  // then "%C3%BC".
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      out.push_back(c);
      continue;
    }
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
  }
}

void AppendFileLink(std::string_view pattern, std::uint16_t area_number,
                    std::string_view area_name, std::string_view file_name, std::string& out) {
  while (!pattern.empty()) {
    const std::size_t brace = pattern.find('{');
    if (brace == std::string_view::npos) {
      out.append(pattern);
      return;
    }
    out.append(pattern.substr(0, brace));
    pattern.remove_prefix(brace);
    if (pattern.starts_with("{number}")) {
      AppendNumberText(out, area_number);
      pattern.remove_prefix(8);
    } else if (pattern.starts_with("{area}")) {
      AppendPercentEncoded(area_name, out);
      pattern.remove_prefix(6);
    } else if (pattern.starts_with("{name}")) {
      AppendPercentEncoded(file_name, out);
      pattern.remove_prefix(6);
    } else {
      // Only the brace is taken, so the loop moves on and a field right behind it still counts:
      // "{{name}" gives "{" and then the file name.
      out.push_back('{');
      pattern.remove_prefix(1);
    }
  }
}

}  // namespace parvel
