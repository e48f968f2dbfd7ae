#include "settings/ignore_list.h"

namespace parvel {

void InsertIgnored(IgnoreNameList& list, std::string_view name) {
  (void)list;
  (void)name;
}

bool IsIgnored(const IgnoreNameList& list, std::string_view name) {
  (void)list;
  (void)name;
  return false;
}

}  // namespace parvel
