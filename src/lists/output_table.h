// The outputs a run can write, one row each: the two lists and their archives, the web page,
// the JSON document and its files as JSON Lines. Planning, refusing, creating, writing, committing
// and putting back (outputs.h) each walk this table once, in its order,
// which is the order of the commit. Adding an output is one row and one
// writer.
//
// What comes next fits the same rows: an output that is a directory of
// files is one whose writer creates its files beside its target and whose
// commit puts the directory in place; an output that wraps another (a list
// inside an archive) is written from the lines of the one it wraps; the
// outputs of several caller views are the rows of each view's settings,
// planned one after another into one commit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"
#include "settings/list_settings.h"

namespace parvel {

enum class OutputKind : std::uint8_t {
  AllFilesList,
  NewFilesList,
  // A list as an archive (list_archive.h), written from the list's bytes.
  AllFilesArchive,
  NewFilesArchive,
  WebPage,
  JsonDocument,
  JsonLines,
  // A directory of files (site_output.h), created as a SiteDirectory.
  WebSite,
};

// Makes the writer of an output that hears of the listing (ListingObserver)
// into its open `file`, whose path text is `path_text`.
using OutputWriterMaker = std::unique_ptr<ListingObserver> (*)(Host& host,
                                                               const ListingInput& input,
                                                               const CalendarDate& today,
                                                               ListFile& file,
                                                               std::string_view path_text);

struct OutputRow {
  OutputKind Kind;
  std::string_view Keyword;  // of the settings file
  std::string_view Caption;  // what the run calls it, for the check
  std::string ListSettings::*Path;
  // The lists always exist (an empty path fails where it is created); an
  // added output exists only where its path is not blank.
  bool Always;
  // The operation that a failed creation names ("Runtime error 005 at
  // CreateList.").
  std::string_view CreateLocation;
  // CHARSET UTF-8 converts every line (the lists; the page and the
  // document are UTF-8 of their own).
  bool FollowsCharset;
  // Null for the lists, which the listing writes line by line itself, and
  // for the archives, which the lists' bytes write.
  OutputWriterMaker MakeWriter;
  // The list whose bytes an archive holds, a row before it: the list is
  // flushed first, which ends the archive.
  std::optional<OutputKind> Wraps = std::nullopt;
};

// Every row, in the order of the commit.
std::span<const OutputRow> OutputTable();

}  // namespace parvel
