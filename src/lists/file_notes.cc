/*
 * Works out the notes of one file from its record, its area's attributes and default cost, and the
 * settings; ratio exemption is settled first, since it overrules both free and a shown cost.
 */
#include "lists/file_notes.h"

#include "core/text_ops.h"
#include "settings/ignore_list.h"

namespace parvel {

FileNotes NotesOf(const FileHeaderRecord& record, std::uint8_t area_attributes,
                  std::uint16_t default_cost, const ListSettings& settings) {
  FileNotes notes;
  const std::uint8_t attributes = FileAttributes(record);
  notes.NoRatio = (attributes & kFileNoRatio) != 0;
  notes.Free = !notes.NoRatio && ((attributes & kFileFree) || (area_attributes & kAreaAllFree));
  notes.Cost = FileCost(record) != 0 ? FileCost(record) : default_cost;
  // With an own cost of 0 and a default of 5, Cost is 5 and shown; for a free file Cost stays 5
  // but is not shown.
  notes.CostShown = !notes.NoRatio && !notes.Free && notes.Cost > 0;
  notes.Password = !IsBlank(OpenTextView(record.Bytes.data(), record.Bytes.size(),
                                         offsets::kHeaderPassword));
  notes.Unavailable = (attributes & kFileUnavailable) != 0;
  if (settings.ShowUploader) {
    const std::string_view uploader =
        BoundedTextView(record.Bytes.data(), offsets::kHeaderUploader, 35);
    if (!IsBlank(uploader) && !IsIgnored(settings.IgnoreList, uploader)) notes.Uploader = uploader;
  }
  return notes;
}

}  // namespace parvel
