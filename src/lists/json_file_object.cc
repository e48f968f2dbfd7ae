#include "lists/json_file_object.h"

#include "core/iso_dates.h"
#include "lists/file_decision.h"
#include "lists/file_notes.h"

namespace parvel {

namespace {

// The keys of a file's fields.
constexpr JsonKey kNameKey = "name";
constexpr JsonKey kSizeKey = "size";
constexpr JsonKey kDateKey = "date";
constexpr JsonKey kOtherDateKey = "other_date";
constexpr JsonKey kDownloadsKey = "downloads";
constexpr JsonKey kCostKey = "cost";
constexpr JsonKey kFreeKey = "free";
constexpr JsonKey kNoRatioKey = "no_ratio";
constexpr JsonKey kPasswordKey = "password";
constexpr JsonKey kUnavailableKey = "unavailable";
constexpr JsonKey kUploaderKey = "uploader";
constexpr JsonKey kNewKey = "new";
constexpr JsonKey kNewByKey = "new_by";

// A stamp in ISO form, local time as stored; null for one that is no date
// of the calendar (0, 31 February).
char* PutStamp(char* out, const JsonKey& key, std::uint32_t stamp) {
  if (!IsValidStamp(stamp)) return PutJsonNull(out, key);
  out = key.Put(out);
  *out++ = '"';
  out = PutIsoDateTimeOfStamp(out, stamp);
  *out++ = '"';
  *out++ = ',';
  return out;
}

// The stamps that made a file new, by the names of their fields.
char* PutNewBy(char* out, NewBy new_by) {
  switch (new_by) {
    case NewBy::None: break;
    case NewBy::Date: return PutText(kNewByKey.Put(out), "\"date\",");
    case NewBy::OtherStamp: return PutText(kNewByKey.Put(out), "\"other_date\",");
    case NewBy::Both: return PutText(kNewByKey.Put(out), "\"both\",");
  }
  return PutJsonNull(out, kNewByKey);
}

constexpr std::string_view kDescriptionOpen = "\"description\":[";

// The room of a file's fields but its name and uploader: eleven of them and
// the opening of its description.
constexpr std::size_t kFixedFieldsMost = 11 * kJsonFieldMost + kDescriptionOpen.size();

}  // namespace

void AppendJsonKey(ComposedLine& line, const JsonKey& key) {
  line.Keep(key.Put(line.Room(JsonKey::kRoom)));
}

void AppendJsonNumber(ComposedLine& line, const JsonKey& key, std::int64_t value) {
  line.Keep(PutJsonNumber(line.Room(kJsonFieldMost), key, value));
}

void AppendJsonBool(ComposedLine& line, const JsonKey& key, bool value) {
  line.Keep(PutJsonBool(line.Room(kJsonFieldMost), key, value));
}

void AppendJsonText(ComposedLine& line, const JsonKey& key, std::string_view cp437) {
  line.Keep(PutJsonText(line.Room(JsonTextFieldMost(cp437.size())), key, cp437));
}

void AppendJsonNull(ComposedLine& line, const JsonKey& key) {
  line.Keep(PutJsonNull(line.Room(kJsonFieldMost), key));
}

std::optional<std::int32_t> JsonFileSize(const FileHeaderRecord& header) {
  const std::int32_t size = FileSize(header);
  if (size < 0) return std::nullopt;
  return size;
}

std::size_t JsonFileFieldsMost(const ListedRecord& record) {
  return kFixedFieldsMost + JsonTextFieldMost(record.Name.size()) +
         JsonTextFieldMost(record.Notes.Uploader.size());
}

void AppendJsonFileFields(ComposedLine& line, const ListedRecord& record) {
  const FileHeaderRecord& header = record.Record;
  const FileNotes& notes = record.Notes;
  char* out = line.Room(JsonFileFieldsMost(record));
  out = PutJsonText(out, kNameKey, record.Name);
  if (const std::optional<std::int32_t> size = JsonFileSize(header)) {
    out = PutJsonNumber(out, kSizeKey, *size);
  } else {
    out = PutJsonNull(out, kSizeKey);
  }
  out = PutStamp(out, kDateKey, FileStamp(header));
  out = PutStamp(out, kOtherDateKey, FileOtherStamp(header));
  out = PutJsonNumber(out, kDownloadsKey, FileTimesDownloaded(header));
  out = PutJsonNumber(out, kCostKey, notes.Cost);
  out = PutJsonBool(out, kFreeKey, notes.Free);
  out = PutJsonBool(out, kNoRatioKey, notes.NoRatio);
  out = PutJsonBool(out, kPasswordKey, notes.Password);
  out = PutJsonBool(out, kUnavailableKey, notes.Unavailable);
  if (!notes.Uploader.empty()) out = PutJsonText(out, kUploaderKey, notes.Uploader);
  out = PutJsonBool(out, kNewKey, record.IsNew());
  out = PutNewBy(out, record.New);
  line.Keep(PutText(out, kDescriptionOpen));
}

void JsonDescription::Add(std::string_view line, ComposedLine& out) {
  // A description that is one empty line (its 0 right at its start) is
  // none: an empty first line is written only once a second one follows.
  if (lines_++ == 0 && line.empty()) {
    empty_first_line_ = true;
    return;
  }
  char* at = out.Room(JsonStringMost(line.size()) + 3);
  if (empty_first_line_) {
    at = PutText(at, "\"\",");
    empty_first_line_ = false;
  } else if (lines_ > 1) {
    *at++ = ',';
  }
  out.Keep(PutJsonString(line, at));
}

}  // namespace parvel
