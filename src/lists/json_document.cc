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
#include "lists/json_file_object.h"
#include "lists/output_totals.h"

namespace parvel {

namespace {

// A line grows no longer than this with the description lines of one file;
// beyond, it goes out and the file's lines go on in the next (JSON takes a
// line end between any two values).
constexpr std::size_t kLongestLine = 64 * 1024;

// The totals object, without a comma after it.
void AppendTotals(std::string& out, const OutputTotals& totals) {
  out.append("{");
  AppendJsonNumber(out, "files", totals.Files);
  AppendJsonNumber(out, "bytes", totals.Bytes);
  AppendJsonNumber(out, "new_files", totals.NewFiles);
  AppendJsonNumber(out, "new_bytes", totals.NewBytes);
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
    AppendJsonText(line_, "bbs", BbsName(bbs_.BbsConfig));
    AppendJsonText(line_, "sysop", SysopName(bbs_.BbsConfig));
    AppendJsonText(line_, "date", IsoDate(today_));
    if (EveryFileIsNew(cutoff_)) {
      AppendJsonNull(line_, "cutoff");
      AppendJsonText(line_, "new_rule", "every_file");
    } else {
      AppendJsonText(line_, "cutoff", IsoDateOfStamp(cutoff_));
      AppendJsonText(line_, "new_rule", "date_or_other_date_on_or_after_cutoff");
    }
    AppendJsonText(line_, "caption", settings_.ListText);
    AppendJsonText(line_, "new_caption", settings_.NewText);
    line_.append("\"view\":{");
    AppendJsonNumber(line_, "security", settings_.Caller.SecurityLevel);
    line_.append("\"flags\":{");
    constexpr JsonKey kFlagSets[] = {"A", "B", "C", "D"};
    for (std::size_t set = 0; set < 4; ++set) {
      AppendJsonText(line_, kFlagSets[set], FlagMask(settings_.Caller.RequiredFlags[set]));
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
    AppendJsonNumber(line_, "number", area.Number);
    AppendJsonText(line_, "name", AreaName(area.Record));
    AppendJsonKey(line_, "group");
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
    line_ = area_.Files == 0 ? "{" : ",{";
    // The totals add the sizes the document shows.
    area_.Count(JsonFileSize(record.Record).value_or(0), record.IsNew());
    AppendJsonFileFields(line_, record);
    in_file_ = true;
    description_.Start();
  }

  void AddDescriptionLine(std::string_view line) override {
    if (!in_file_) return;
    description_.Add(line, line_);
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
      AppendJsonNumber(line_, "number", static_cast<std::int64_t>(group + 1));
      AppendJsonText(line_, "name", GroupName(bbs_.GroupList[group]));
      line_.back() = '}';
      line_.push_back(',');
    }
    if (!groups_.empty()) line_.pop_back();
    line_.append("],");
    Emit();
    line_ = "\"totals\":{";
    AppendJsonNumber(line_, "areas", areas_);
    AppendJsonNumber(line_, "new_areas", new_areas_);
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
  JsonDescription description_;
};

}  // namespace

std::unique_ptr<ListingObserver> MakeJsonDocumentWriter(const ListingInput& input,
                                                        const CalendarDate& today,
                                                        ListFile& file) {
  return std::make_unique<JsonDocumentWriter>(input, today, file);
}

}  // namespace parvel
