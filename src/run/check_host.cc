#include "run/check_host.h"

#include <algorithm>

#include "host/dos_error.h"

namespace parvel {

Opened<ListFile> CheckHost::CreateListFile(std::string_view) {
  // A check writes nothing; its lists are DiscardedList.
  return {nullptr, dos::kAccessDenied};
}

Opened<ScratchFile> CheckHost::CreateScratchFile(std::string_view) {
  return {nullptr, dos::kAccessDenied};
}

void CheckHost::Keep(std::string text) {
  if (std::find(warnings_.begin(), warnings_.end(), text) == warnings_.end()) {
    warnings_.push_back(std::move(text));
  }
}

}  // namespace parvel
