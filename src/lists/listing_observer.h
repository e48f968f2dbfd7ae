// What the outputs that follow the listing hear of it (the web page, the
// JSON document): each area as it begins and ends, each record listed, each
// description line, and the lines of the run's header and footer
// templates. They are built from the same selection in the same pass as the
// two lists; none of them reads a BBS file of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bbs/area_selection.h"
#include "core/records.h"
#include "lists/file_decision.h"
#include "lists/file_notes.h"

namespace parvel {

// An area whose header file is open, before its first record.
struct ListedArea {
  std::uint16_t Number = 0;
  const FileAreaRecord& Record;
  std::optional<std::size_t> Group;  // its GroupList index, when it has a group
};

// A record that the lists count (none of the never-listed bits). One whose
// name is blank writes no file line; it is no file for an observer either,
// and the description lines that follow it are not a file's.
struct ListedRecord {
  const FileHeaderRecord& Record;
  std::string_view Name;  // upper-cased, as the file line shows it
  NewBy New = NewBy::None;
  // The notes of its file line; left empty for a record without a name.
  const FileNotes& Notes;

  bool IsNew() const { return New != NewBy::None; }
};

// A line of a run template as the all-files list shows it, its codes
// expanded: of the run's header before the first area, or of its footer
// after the last.
struct RunTemplateLine {
  bool Footer = false;
  std::string_view Template;  // the file's name, for a notice
  std::uint32_t Number = 0;   // the line's, from 1
  std::string_view Text;      // CP437
};

class ListingObserver {
 public:
  virtual ~ListingObserver() = default;
  // Before the first area; written once the lists exist.
  virtual void Begin() = 0;
  virtual void BeginArea(const ListedArea& area) = 0;
  // An area the listing passes over (no header file, or one that cannot
  // be read): no BeginArea, no records, no EndArea follow for it.
  virtual void PassArea(const ListedArea&, AreaVerdict) {}
  virtual void AddRecord(const ListedRecord& record) = 0;
  // A description line of the record last added, as the lists show it.
  virtual void AddDescriptionLine(std::string_view line) = 0;
  virtual void EndArea() = 0;
  virtual void AddRunTemplateLine(const RunTemplateLine&) {}
  // After the last area: the totals and the end of the output.
  virtual void Finish() = 0;
};

}  // namespace parvel
