#include "lists/json_document.h"

#include <optional>
#include <set>
#include <string>

#include "core/iso_dates.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/file_decision.h"
#include "lists/file_notes.h"
#include "lists/output_totals.h"
#include "lists/web_text.h"

namespace parvel {

namespace {

// A line grows no longer than this with the description lines of one file;
// beyond, it goes out and the file's lines go on in the next (JSON takes a
// line end between any two values).
constexpr std::size_t kLongestLine = 64 * 1024;

void AppendKey(std::string& out, std::string_view key) {
  out.push_back('"');
  out.append(key);
  out.append("\":");
}

void AppendNumber(std::string& out, std::string_view key, std::int64_t value) {
  AppendKey(out, key);
  AppendNumberText(out, value);
  out.push_back(',');
}

void AppendBool(std::string& out, std::string_view key, bool value) {
  AppendKey(out, key);
  out.append(value ? "true," : "false,");
}

void AppendString(std::string& out, std::string_view key, std::string_view cp437) {
  AppendKey(out, key);
  AppendJsonString(cp437, out);
  out.push_back(',');
}

void AppendNull(std::string& out, std::string_view key) {
  AppendKey(out, key);
  out.append("null,");
}

// A stamp in ISO form, local time as stored; null for one that is no date
// of the calendar (0, 31 February).
void AppendStamp(std::string& out, std::string_view key, std::uint32_t stamp) {
  if (IsValidStamp(stamp)) {
    AppendString(out, key, IsoDateTimeOfStamp(stamp));
  } else {
    AppendNull(out, key);
  }
}

// The stamps that made a file new, by the names of their fields.
void AppendNewBy(std::string& out, NewBy new_by) {
  switch (new_by) {
    case NewBy::None: AppendNull(out, "new_by"); return;
    case NewBy::Date: AppendString(out, "new_by", "date"); return;
    case NewBy::OtherStamp: AppendString(out, "new_by", "other_date"); return;
    case NewBy::Both: AppendString(out, "new_by", "both"); return;
  }
}

// The size a file can have. The record holds a signed value, which the
// lists show as it is; a negative one is no size of any file, so the
// document says it has none rather than carry a size that cannot be.
std::optional<std::int32_t> DocumentSize(const FileHeaderRecord& header) {
  const std::int32_t size = FileSize(header);
  if (size < 0) return std::nullopt;
  return size;
}

// The totals object, without a comma after it.
void AppendTotals(std::string& out, const OutputTotals& totals) {
  out.append("{");
  AppendNumber(out, "files", totals.Files);
  AppendNumber(out, "bytes", totals.Bytes);
  AppendNumber(out, "new_files", totals.NewFiles);
  AppendNumber(out, "new_bytes", totals.NewBytes);
  out.back() = '}';
}

// A flag set as the settings write it: X where a flag is on, - elsewhere.
std::string FlagMask(std::uint8_t set) {
  std::string mask;
  for (int flag = 0; flag < 8; ++flag) mask.push_back((set >> flag) & 1 ? 'X' : '-');
  return mask;
}

class JsonDocumentWriter : public ListingObserver {
 public:
  JsonDocumentWriter(const ListingInput& input, const CalendarDate& today, ListFile& file)
      : settings_(input.Settings), bbs_(input.Bbs), cutoff_(input.CutoffStamp), today_(today),
        file_(file) {
    line_.reserve(kLongestLine + 4096);
  }

  void Begin() override {
    line_ = "{\"format\":\"parvel-file-list\",\"version\":2,";
    Emit();
    line_ = "\"run\":{";
    AppendString(line_, "bbs", BbsName(bbs_.BbsConfig));
    AppendString(line_, "sysop", SysopName(bbs_.BbsConfig));
    AppendString(line_, "date", IsoDate(today_));
    if (EveryFileIsNew(cutoff_)) {
      AppendNull(line_, "cutoff");
      AppendString(line_, "new_rule", "every_file");
    } else {
      AppendString(line_, "cutoff", IsoDateOfStamp(cutoff_));
      AppendString(line_, "new_rule", "date_or_other_date_on_or_after_cutoff");
    }
    AppendString(line_, "caption", settings_.ListText);
    AppendString(line_, "new_caption", settings_.NewText);
    line_.append("\"view\":{");
    AppendNumber(line_, "security", settings_.Caller.SecurityLevel);
    line_.append("\"flags\":{");
    for (std::size_t set = 0; set < 4; ++set) {
      AppendString(line_, std::string(1, static_cast<char>('A' + set)),
                   FlagMask(settings_.Caller.RequiredFlags[set]));
    }
    line_.back() = '}';
    line_.append("}},");
    Emit();
    line_ = "\"areas\":[";
    Emit();
  }

  void BeginArea(const ListedArea& area) override {
    line_ = areas_ == 0 ? "{" : ",{";
    ++areas_;
    AppendNumber(line_, "number", area.Number);
    AppendString(line_, "name", AreaName(area.Record));
    AppendKey(line_, "group");
    if (area.Group) {
      AppendNumberText(line_, static_cast<std::int64_t>(*area.Group + 1));
      groups_.insert(*area.Group);
    } else {
      line_.append("null");
    }
    line_.append(",\"files\":[");
    Emit();
    area_ = {};
  }

  void AddRecord(const ListedRecord& record) override {
    EndFile();
    if (IsBlank(record.Name)) return;
    const FileHeaderRecord& header = record.Record;
    const FileNotes& notes = record.Notes;
    line_ = area_.Files == 0 ? "{" : ",{";
    const std::optional<std::int32_t> size = DocumentSize(header);
    // The totals add the sizes the document shows.
    area_.Count(size.value_or(0), record.IsNew());
    AppendString(line_, "name", record.Name);
    if (size) {
      AppendNumber(line_, "size", *size);
    } else {
      AppendNull(line_, "size");
    }
    AppendStamp(line_, "date", FileStamp(header));
    AppendStamp(line_, "other_date", FileOtherStamp(header));
    AppendNumber(line_, "downloads", FileTimesDownloaded(header));
    AppendNumber(line_, "cost", notes.Cost);
    AppendBool(line_, "free", notes.Free);
    AppendBool(line_, "no_ratio", notes.NoRatio);
    AppendBool(line_, "password", notes.Password);
    AppendBool(line_, "unavailable", notes.Unavailable);
    if (!notes.Uploader.empty()) AppendString(line_, "uploader", notes.Uploader);
    AppendBool(line_, "new", record.IsNew());
    AppendNewBy(line_, record.New);
    line_.append("\"description\":[");
    in_file_ = true;
    description_lines_ = 0;
    empty_first_line_ = false;
  }

  void AddDescriptionLine(std::string_view line) override {
    if (!in_file_) return;
    // A description that is one empty line (its 0 right at its start) is
    // none: an empty first line is written only once a second one follows.
    if (description_lines_++ == 0 && line.empty()) {
      empty_first_line_ = true;
      return;
    }
    if (empty_first_line_) {
      line_.append("\"\"");
      empty_first_line_ = false;
    }
    if (description_lines_ > 1) line_.push_back(',');
    AppendJsonString(line, line_);
    if (line_.size() > kLongestLine) Emit();
  }

  void EndArea() override {
    EndFile();
    line_ = "],\"totals\":";
    AppendTotals(line_, area_);
    line_.push_back('}');
    Emit();
    run_.Add(area_);
    if (area_.NewFiles > 0) ++new_areas_;
  }

  void Finish() override {
    line_ = "],";
    Emit();
    // Only the groups of the areas listed: no other group's name leaves
    // the BBS.
    line_ = "\"groups\":[";
    for (std::size_t group : groups_) {
      line_.append("{");
      AppendNumber(line_, "number", static_cast<std::int64_t>(group + 1));
      AppendString(line_, "name", GroupName(bbs_.GroupList[group]));
      line_.back() = '}';
      line_.push_back(',');
    }
    if (!groups_.empty()) line_.pop_back();
    line_.append("],");
    Emit();
    line_ = "\"totals\":{";
    AppendNumber(line_, "areas", areas_);
    AppendNumber(line_, "new_areas", new_areas_);
    std::string totals;
    AppendTotals(totals, run_);
    line_.append(totals.substr(1));
    line_.push_back('}');
    Emit();
  }

 private:
  void EndFile() {
    if (!in_file_) return;
    line_.append("]}");
    Emit();
    in_file_ = false;
  }

  void Emit() {
    CheckOk(file_.WriteLine(line_), file_, "WriteOutput");
    line_.clear();
  }

  const ListSettings& settings_;
  const BbsData& bbs_;
  std::uint32_t cutoff_;
  CalendarDate today_;
  ListFile& file_;
  std::string line_;
  std::set<std::size_t> groups_;  // GroupList indexes of the areas listed
  std::int64_t areas_ = 0;
  std::int64_t new_areas_ = 0;
  OutputTotals area_;
  OutputTotals run_;
  bool in_file_ = false;
  std::size_t description_lines_ = 0;
  bool empty_first_line_ = false;  // held back, see AddDescriptionLine
};

}  // namespace

std::unique_ptr<ListingObserver> MakeJsonDocumentWriter(const ListingInput& input,
                                                        const CalendarDate& today,
                                                        ListFile& file) {
  return std::make_unique<JsonDocumentWriter>(input, today, file);
}

}  // namespace parvel
