#include "bbs/file_location.h"

#include "core/diagnostics.h"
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

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// "NAME is VALUE" or "NAME is not set".
std::string VariableText(Host& host, const std::string& name) {
  std::string value = host.GetEnvironment(name);
  return name + (value.empty() ? " is not set" : " is " + value);
}

}  // namespace

Notice NotFoundNotice(Host& host, std::string_view name, const std::vector<std::string>& tried) {
  std::string text = "not found: looked for";
  std::string drives;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    const std::string& path = tried[i];
    text.append(i == 0 ? " " : ", ");
    std::string host_path = host.HostPathOf(path);
    text.append(host_path.empty() ? path + " (its drive has no directory)" : host_path);
    if (HasDrive(path)) {
      const char letter = static_cast<char>(path[0] & ~0x20);
      if (drives.find(letter) == std::string::npos) drives.push_back(letter);
    }
  }
  text.append("; ");
  text.append(VariableText(host, "RA"));
  for (char letter : drives) {
    text.append("; ");
    text.append(VariableText(host, std::string("PARVEL_DRIVE_") + letter));
  }
  return {std::string(name), 0, text};
}

bool FindOnSearchList(Host& host, std::string& list, std::vector<std::string>* tried) {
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
    const std::string_view tested = std::string_view(candidate).substr(0, kPathMax);
    found = host.OrdinaryFileExists(tested);
    if (tried != nullptr) tried->emplace_back(tested);
  }
  if (found) list = candidate;
  return found;
}

std::unique_ptr<RecordFile> OpenBbsFile(Host& host, const std::string& bbs_dir,
                                        const std::string& name, std::size_t record_size,
                                        std::string& found_path) {
  std::string path;
  AssignBounded(path, name + ";.;" + bbs_dir, kLineMax);
  std::vector<std::string> tried;
  if (!FindOnSearchList(host, path, &tried)) {
    FatalStop("Cannot find " + name, 1, NotFoundNotice(host, name, tried));
  }
  Opened<RecordFile> opened = host.OpenRecordFile(path, record_size);
  if (!opened.File) {
    std::string message;
    AssignBounded(message, "Cannot access " + path, kLineMax);
    FatalStop(message, 1, FailureNotice(opened.Failure, path, "cannot be opened"));
  }
  found_path = path;
  return std::move(opened.File);
}

}  // namespace parvel
