// The notes of a file line, decided as the lists decide them, for the
// outputs that show them otherwise than as a line (the web page, the JSON
// document).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/records.h"
#include "settings/list_settings.h"

namespace parvel {

struct FileNotes {
  bool NoRatio = false;
  // "Free": the file or its area is free, and it is not exempt from the ratio.
  bool Free = false;
  // The cost in effect: the file's own, or the area's when that is 0.
  std::uint16_t Cost = 0;
  // "Cost: N": neither exempt nor free, and the cost above 0.
  bool CostShown = false;
  bool Password = false;
  bool Unavailable = false;
  // The uploader as stored, where the lists show one; empty where they do
  // not (uploaders hidden, a blank name, a name ignored). Points into the
  // record.
  std::string_view Uploader;
};

FileNotes NotesOf(const FileHeaderRecord& record, std::uint8_t area_attributes,
                  std::uint16_t default_cost, const ListSettings& settings);

}  // namespace parvel
