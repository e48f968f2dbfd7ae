#include "bbs/file_location.h"

#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"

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
  const std::string name = CutNextItem(list);
  bool found = false;
  std::string candidate;
  while (!IsBlank(list) && !found) {
    std::string directory = CutNextItem(list);
    // An empty directory becomes "\" (the root of the current drive), "."
    // becomes ".\" (the current directory).
    if (directory.empty() || directory.back() != '\\') directory.push_back('\\');
    AssignBounded(candidate, directory + name, kLineMax);
    // The existence test looks at no more than a path's length, and counts
    // only an ordinary file: a directory of that name is not found.
    found = host.OrdinaryFileExists(std::string_view(candidate).substr(0, kPathMax));
  }
  if (found) list = candidate;
  return found;
}

std::unique_ptr<RecordFile> OpenBbsFile(Host& host, const std::string& bbs_dir,
                                        const std::string& name, std::size_t record_size) {
  std::string path;
  AssignBounded(path, name + ";.;" + bbs_dir, kLineMax);
  if (!FindOnSearchList(host, path)) FatalStop("Cannot find " + name, 1);
  Opened<RecordFile> opened = host.OpenRecordFile(path, record_size);
  if (!opened.File) {
    std::string message;
    AssignBounded(message, "Cannot access " + path, kLineMax);
    FatalStop(message, 1);
  }
  return std::move(opened.File);
}

}  // namespace parvel
