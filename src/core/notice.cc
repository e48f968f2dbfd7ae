/*
 * Joins a notice's parts from left to right, with a separator only where something precedes the
 * words.
 */
#include "core/notice.h"

namespace parvel {

std::string NoticeText(const Notice& notice) {
  std::string text = notice.File;
  if (notice.Line != 0) {
    text.push_back(':');
    text.append(std::to_string(notice.Line));
  }
  if (!text.empty()) text.append(": ");
  text.append(notice.Words);
  return text;
}

}  // namespace parvel
