// The two output lists, open from their creation to the end of the run.
// Destroyed without CommitOutputLists, they leave the earlier lists as they
// were.
#pragma once

#include <memory>

#include "host/host.h"
#include "settings/list_settings.h"

namespace parvel {

struct OutputLists {
  std::unique_ptr<ListFile> AllFilesList;
  std::unique_ptr<ListFile> NewFilesList;
};

// Creates both lists at the paths of the settings, the all-files list first.
OutputLists CreateOutputLists(Host& host, const ListSettings& settings);
// Flushes both lists, then puts them in place of their paths, the all-files
// list first, and closes them.
void CommitOutputLists(OutputLists& lists);

}  // namespace parvel
