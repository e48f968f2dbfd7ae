// The two output lists, open from their creation to the end of the run.
// Destroyed without CommitOutputLists, they leave the earlier lists as they
// were.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "lists/listing_cursor.h"
#include "settings/list_settings.h"

namespace parvel {

struct OutputLists {
  std::unique_ptr<ListFile> AllFilesList;
  std::unique_ptr<ListFile> NewFilesList;
  // Each list's path text and what it replaces, by ListKind.
  std::array<std::string, 2> PathTexts;
  std::array<ListTarget, 2> Targets;
};

// The path text a list is created at: the setting, cut to a path's length.
std::string ListPathText(const std::string& setting);

// Resolves both lists' targets into `lists` and ends the run with the fatal
// stop "Cannot write <list> over <other>" when a list would replace a file
// the run reads (`inputs`: path texts, as the run names them, of files that
// may exist) or the same file as the other list. The all-files list is
// checked first, each list against the inputs before the new-files list
// against the all-files list. A list written in place replaces nothing and
// is never refused.
void RefuseDestructiveLists(Host& host, const ListSettings& settings,
                            const std::vector<std::string>& inputs, OutputLists& lists);

// The same refusal for a file found open while listing (a header or
// description file of the file base), named by `path_text`.
void RefuseListOver(const OutputLists& lists, const FileIdentity& opened,
                    std::string_view path_text);

// Creates both lists at the paths of the settings, the all-files list first.
void CreateOutputLists(Host& host, const ListSettings& settings, OutputLists& lists);
// The commit, one step: flushes and syncs both lists, then, unless a break
// is pending by then, puts them in place of their paths, the all-files list
// first. Once the first is in place the second follows whatever arrives; if
// it fails, the earlier all-files list is put back and the run ends with the
// run-time error, so both lists are as they were. Each list's directory is
// synced once at the end; a failure of that sync is only a warning.
void CommitOutputLists(Host& host, OutputLists& lists);

}  // namespace parvel
