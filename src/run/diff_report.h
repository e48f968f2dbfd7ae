// The preview of one view's two lists (--diff): what the next run would
// add, remove and change in each, and its report, one line a file:
//
//   ALLFILES.LST: added WAVES13.ZIP in area 1 (New Uploads)
//   ALLFILES.LST: removed WAVES12.ZIP in area 1 (New Uploads)
//   ALLFILES.LST: changed README.TXT (size 2k to 3k, description) in area 2 (Texts)
//   ALLFILES.LST: 1 added, 1 removed, 1 changed
//   NEWFILES.LST: nothing would change
//
// Each list ends with its summary line; a list that is not there yet has
// only "LIST: not there yet; the next run writes it with N files" (or
// "LIST: cannot be read (REASON); ..." for one that cannot be opened).
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "lists/list_diff.h"
#include "lists/listing_fan_out.h"
#include "settings/list_settings.h"

namespace parvel {

// The exit code of a preview that found a change.
inline constexpr int kDiffChangedExitCode = 20;

class ViewDiff {
 public:
  // `settings` are the view's, read by the time the listing begins.
  ViewDiff(Host& host, const ListSettings& settings)
      : all_files_(host, settings, false), new_files_(host, settings, true) {}

  // Makes both lists' previews hear of the listing.
  void AddTo(ListingFanOut& listeners) {
    listeners.Add(all_files_);
    listeners.Add(new_files_);
  }
  // The report's lines, both lists'; `*changed` tells whether the next run
  // would change anything.
  std::vector<std::string> ReportLines(bool* changed);

 private:
  ListDiff all_files_;
  ListDiff new_files_;
};

// The lines of one list's preview (above); `*changed` is set when it has a
// change.
std::vector<std::string> ListDiffLines(const ListDiff& diff, bool* changed);

// One line of a change.
std::string FileChangeLine(const ListDiff& diff, const FileChange& change);

}  // namespace parvel
