// The two output lists, and the outputs that settings add to them, open
// from their creation to the end of the run. Destroyed without
// CommitOutputLists, they leave the earlier files as they were.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "lists/added_output.h"
#include "lists/listing_cursor.h"
#include "settings/list_settings.h"

namespace parvel {

struct OutputLists {
  std::unique_ptr<ListFile> AllFilesList;
  std::unique_ptr<ListFile> NewFilesList;
  // Each list's path text and what it replaces, by ListKind.
  std::array<std::string, 2> PathTexts;
  std::array<ListTarget, 2> Targets;
  // The web page and the JSON document, those the settings ask for, in the
  // order of the commit.
  std::vector<AddedOutput> Added;
};

// Resolves both lists' targets into `lists` and ends the run with the fatal
// stop "Cannot write <list> over <other>" when a list would replace a file
// the run reads (`inputs`: path texts, as the run names them, of files that
// may exist) or the same file as the other list. The all-files list is
// checked first, each list against the inputs before the new-files list
// against the all-files list. A list written in place replaces nothing and
// is never refused. The outputs the settings add (lists.Added, made here)
// follow in their order, each against the inputs, then against the lists
// and the added outputs before it.
void RefuseDestructiveLists(Host& host, const ListSettings& settings,
                            const std::vector<std::string>& inputs, OutputLists& lists);

// The same refusal for a file found open while listing (a header or
// description file of the file base), named by `path_text`.
void RefuseListOver(const OutputLists& lists, const FileIdentity& opened,
                    std::string_view path_text);

// Creates both lists at the paths of the settings, the all-files list first.
void CreateOutputLists(Host& host, const ListSettings& settings, OutputLists& lists);
// The commit, one step: flushes and syncs both lists and the added
// outputs, then, unless a break is pending by then, puts them in place of
// their paths, the all-files list first, the added outputs after the lists
// in their order. Once the first is in place the others follow whatever
// arrives; if one fails, every earlier one is put back and the run ends
// with the run-time error, so every file is as it was. Each directory is
// synced once at the end; a failure of that sync is only a warning.
void CommitOutputLists(Host& host, OutputLists& lists);

}  // namespace parvel
