#include "settings/ignore_list.h"

#include <algorithm>
#include <cstring>

#include "settings/text_ops.h"

namespace parvel {

namespace {

// Short lists are scanned one by one; from this size on they are halved.
constexpr std::size_t kScanLimit = 10;

bool Before(const std::string& entry, std::string_view name) { return CompareText(entry, name) < 0; }

// The halving search over positions: every step moves `low` up or `high`
// down, and both ends of the range are reached, so the first and the last
// entry are found too.
bool HalvingSearch(const std::vector<std::string>& names, std::string_view probe) {
  std::size_t low = 0;
  std::size_t high = names.size() - 1;
  std::size_t i = high / 2;
  for (;;) {
    int order = CompareText(probe, names[i]);
    if (order == 0) return true;
    if (order > 0) {
      if (low >= i) return false;
      low = i;
      i = (low + high) / 2;
      if (i == low && i < high) ++i;
    } else {
      if (i >= high) return false;
      high = i;
      i = (low + high) / 2;
    }
  }
}

}  // namespace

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
  auto place = std::lower_bound(list.names.begin(), list.names.end(), name, Before);
  if (place != list.names.end() && CompareText(*place, name) == 0) return;
  list.names.insert(place, std::string(name));
}

bool IsIgnored(const IgnoreNameList& list, std::string_view name) {
  const std::vector<std::string>& names = list.names;
  if (names.empty()) return false;
  std::string probe = UpperCaseCopy(name);
  if (names.size() <= kScanLimit) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& entry) { return CompareText(probe, entry) == 0; });
  }
  return HalvingSearch(names, probe);
}

}  // namespace parvel
