#include "settings/ignore_list.h"

#include <algorithm>
#include <cstring>

#include "core/text_ops.h"
#include "host/ascii_case.h"

namespace parvel {

int CompareText(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    // memcmp compares as unsigned bytes.
    if (int order = std::memcmp(a.data(), b.data(), common); order != 0) return order;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void InsertIgnored(IgnoreNameList& list, std::string_view name) {
  if (name.empty()) return;
  list.Names.emplace(name);
}

bool IsListedIgnoringCase(const IgnoreNameList& list, std::string_view name) {
  // An uploader's name has at most 35 bytes: upper-cased in place, it
  // costs no allocation for each file listed.
  char upper[64];
  if (name.size() > sizeof upper) return list.Names.find(UpperCaseCopy(name)) != list.Names.end();
  for (std::size_t i = 0; i < name.size(); ++i) upper[i] = AsciiUpper(name[i]);
  return list.Names.find(std::string_view(upper, name.size())) != list.Names.end();
}

}  // namespace parvel
