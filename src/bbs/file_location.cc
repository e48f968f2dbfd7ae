#include "bbs/file_location.h"

#include "settings/text_ops.h"

namespace parvel {

namespace {

// Cuts the text before the next semicolon (or all of `list`) off the front of
// `list`, the semicolon with it.
std::string CutNextItem(std::string& list) {
  std::size_t semicolon = list.find(';');
  std::string item = list.substr(0, semicolon);
  list.erase(0, semicolon == std::string::npos ? list.size() : semicolon + 1);
  return item;
}

}  // namespace

bool FindOnSearchList(Host& host, std::string& list) {
  constexpr std::size_t kCandidateMax = 255;
  const std::string name = CutNextItem(list);
  bool found = false;
  std::string candidate;
  while (!IsBlank(list) && !found) {
    std::string directory = CutNextItem(list);
    // An empty directory becomes "\" (the root of the current drive), "."
    // becomes ".\" (the current directory).
    if (directory.empty() || directory.back() != '\\') directory.push_back('\\');
    AssignBounded(candidate, directory + name, kCandidateMax);
    // The host looks at no more than the first 79 characters, and counts
    // only an ordinary file: a directory of that name is not found.
    found = host.OrdinaryFileExists(candidate);
  }
  if (found) list = candidate;
  return found;
}

}  // namespace parvel
