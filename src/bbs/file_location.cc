#include "bbs/file_location.h"

namespace parvel {

bool FindOnSearchList(Host& host, std::string& list) {
  (void)host;
  (void)list;
  return false;
}

}  // namespace parvel
