// The notes of a file line, decided as the lists decide them, for the
// outputs that show them otherwise than as a line (the web page, the JSON
// document).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/records.h"
#include "core/text_ops.h"
#include "settings/ignore_list.h"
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

// Inline: the listing asks for the notes of every file, and most of the
// work is a few tests of the record's bytes.
inline FileNotes NotesOf(const FileHeaderRecord& record, std::uint8_t area_attributes,
                         std::uint16_t default_cost, const ListSettings& settings) {
  FileNotes notes;
  const std::uint8_t attributes = FileAttributes(record);
  notes.NoRatio = (attributes & kFileNoRatio) != 0;
  notes.Free = !notes.NoRatio && ((attributes & kFileFree) || (area_attributes & kAreaAllFree));
  notes.Cost = FileCost(record) != 0 ? FileCost(record) : default_cost;
  notes.CostShown = !notes.NoRatio && !notes.Free && notes.Cost > 0;
  notes.Password =
      !IsBlank(OpenTextView(record.Bytes.data(), record.Bytes.size(), offsets::kHeaderPassword));
  notes.Unavailable = (attributes & kFileUnavailable) != 0;
  if (settings.ShowUploader) {
    const std::string_view uploader =
        BoundedTextView(record.Bytes.data(), offsets::kHeaderUploader, 35);
    if (!IsBlank(uploader) && !IsIgnored(settings.IgnoreList, uploader)) notes.Uploader = uploader;
  }
  return notes;
}

}  // namespace parvel
