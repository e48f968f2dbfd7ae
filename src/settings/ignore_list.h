// Uploader names that are never shown: a sorted list of texts without
// duplicates, in byte order (unsigned, a text that begins another first).
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace parvel {

// Byte order of texts: unsigned bytes, the first difference decides, a text
// that is the beginning of another comes first. Negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);

struct TextOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

struct IgnoreNameList {
  // A tree rather than a sorted array: a settings file of many thousand
  // names in falling order must not take quadratic time to read.
  std::set<std::string, TextOrder> Names;  // ascending, no two equal
};

// Inserts `name` (already upper-cased) at its place; an equal entry already
// present leaves the list unchanged. An empty name adds nothing.
void InsertIgnored(IgnoreNameList& list, std::string_view name);
// True when the upper-cased form of `name` equals an entry.
bool IsListedIgnoringCase(const IgnoreNameList& list, std::string_view name);
// The same; inline, as most lists are empty and the listing asks for every file.
inline bool IsIgnored(const IgnoreNameList& list, std::string_view name) {
  return !list.Names.empty() && IsListedIgnoringCase(list, name);
}

}  // namespace parvel
