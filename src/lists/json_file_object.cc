#include "lists/json_file_object.h"

#include "core/iso_dates.h"
#include "core/number_text.h"
#include "lists/file_decision.h"
#include "lists/file_notes.h"
#include "lists/web_text.h"

namespace parvel {

namespace {

// A stamp in ISO form, local time as stored; null for one that is no date
// of the calendar (0, 31 February).
void AppendStamp(std::string& out, JsonKey key, std::uint32_t stamp) {
  if (IsValidStamp(stamp)) {
    AppendJsonText(out, key, IsoDateTimeOfStamp(stamp));
  } else {
    AppendJsonNull(out, key);
  }
}

// The stamps that made a file new, by the names of their fields.
void AppendNewBy(std::string& out, NewBy new_by) {
  switch (new_by) {
    case NewBy::None: AppendJsonNull(out, "new_by"); return;
    case NewBy::Date: AppendJsonText(out, "new_by", "date"); return;
    case NewBy::OtherStamp: AppendJsonText(out, "new_by", "other_date"); return;
    case NewBy::Both: AppendJsonText(out, "new_by", "both"); return;
  }
}

}  // namespace

void AppendJsonNumber(std::string& out, JsonKey key, std::int64_t value) {
  AppendJsonKey(out, key);
  AppendNumberText(out, value);
  out.push_back(',');
}

void AppendJsonBool(std::string& out, JsonKey key, bool value) {
  AppendJsonKey(out, key);
  out.append(value ? "true," : "false,");
}

void AppendJsonText(std::string& out, JsonKey key, std::string_view cp437) {
  AppendJsonKey(out, key);
  AppendJsonString(cp437, out);
  out.push_back(',');
}

void AppendJsonNull(std::string& out, JsonKey key) {
  AppendJsonKey(out, key);
  out.append("null,");
}

std::optional<std::int32_t> JsonFileSize(const FileHeaderRecord& header) {
  const std::int32_t size = FileSize(header);
  if (size < 0) return std::nullopt;
  return size;
}

void AppendJsonFileFields(std::string& out, const ListedRecord& record) {
  const FileHeaderRecord& header = record.Record;
  const FileNotes& notes = record.Notes;
  AppendJsonText(out, "name", record.Name);
  if (const std::optional<std::int32_t> size = JsonFileSize(header)) {
    AppendJsonNumber(out, "size", *size);
  } else {
    AppendJsonNull(out, "size");
  }
  AppendStamp(out, "date", FileStamp(header));
  AppendStamp(out, "other_date", FileOtherStamp(header));
  AppendJsonNumber(out, "downloads", FileTimesDownloaded(header));
  AppendJsonNumber(out, "cost", notes.Cost);
  AppendJsonBool(out, "free", notes.Free);
  AppendJsonBool(out, "no_ratio", notes.NoRatio);
  AppendJsonBool(out, "password", notes.Password);
  AppendJsonBool(out, "unavailable", notes.Unavailable);
  if (!notes.Uploader.empty()) AppendJsonText(out, "uploader", notes.Uploader);
  AppendJsonBool(out, "new", record.IsNew());
  AppendNewBy(out, record.New);
  out.append("\"description\":[");
}

void JsonDescription::Add(std::string_view line, std::string& out) {
  // A description that is one empty line (its 0 right at its start) is
  // none: an empty first line is written only once a second one follows.
  if (lines_++ == 0 && line.empty()) {
    empty_first_line_ = true;
    return;
  }
  if (empty_first_line_) {
    out.append("\"\"");
    empty_first_line_ = false;
  }
  if (lines_ > 1) out.push_back(',');
  AppendJsonString(line, out);
}

}  // namespace parvel
