/*
 * Streams the listing as one JSON document, built piece by piece in a single line buffer and
 * written out line by line. The calls must come in order: Begin, then for each area BeginArea, its
 * records with their description lines, and EndArea, and last Finish. A file's object stays open
 * in the buffer until the next record or the area's end closes it, as its description arrives
 * after its fields. Area totals are added to the run's totals as each area ends, and the groups
 * met are gathered for the end of the document.
 */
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

// The fields of a totals object, each with its comma.
void AppendTotalFields(ComposedLine& line, const OutputTotals& totals) {
  AppendJsonNumber(line, "files", totals.Files);
  AppendJsonNumber(line, "bytes", totals.Bytes);
  AppendJsonNumber(line, "new_files", totals.NewFiles);
  AppendJsonNumber(line, "new_bytes", totals.NewBytes);
}

// A flag set as the settings write it: X where a flag is on, - elsewhere.
std::string FlagMask(std::uint8_t set) {
  // The lowest bit comes first: a set of 5 gives X-X-----.
  std::string mask;
  for (int flag = 0; flag < 8; ++flag) mask.push_back((set >> flag) & 1 ? 'X' : '-');
  return mask;
}

class JsonDocumentWriter : public ListingObserver {
 public:
  JsonDocumentWriter(const ListingInput& input, const CalendarDate& today, ListFile& file)
      : settings_(input.Settings), bbs_(input.Bbs), cutoff_(input.CutoffStamp), today_(today),
        file_(file) {
    line_.Room(kLongestLine + 4096);  // the room a line grows in, made once
  }

  void Begin() override {
    line_.Assign("{\"format\":\"parvel-file-list\",\"version\":2,");
    Emit();
    line_.Assign("\"run\":{");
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
    line_.Append("\"view\":{");
    AppendJsonNumber(line_, "security", settings_.Caller.SecurityLevel);
    line_.Append("\"flags\":{");
    constexpr JsonKey kFlagSets[] = {"A", "B", "C", "D"};
    for (std::size_t set = 0; set < 4; ++set) {
      AppendJsonText(line_, kFlagSets[set], FlagMask(settings_.Caller.RequiredFlags[set]));
    }
    // Each field ends in a comma, so the last one is overwritten by the brace that closes the
    // flags; the two braces after it close the view and the run.
    line_.Last() = '}';
    line_.Append("}},");
    Emit();
    line_.Assign("\"areas\":[");
    Emit();
  }

  void BeginArea(const ListedArea& area) override {
    line_.Assign(areas_ == 0 ? "{" : ",{");
    ++areas_;
    AppendJsonNumber(line_, "number", area.Number);
    AppendJsonText(line_, "name", AreaName(area.Record));
    AppendJsonKey(line_, "group");
    if (area.Group) {
      // Group holds an index from 0 and the document numbers from 1, so index 0 is written as 1.
      // No comma follows the number; the files key brings its own.
      AppendNumberText(line_, static_cast<std::int64_t>(*area.Group + 1));
      groups_.insert(*area.Group);
    } else {
      line_.Append("null");
    }
    line_.Append(",\"files\":[");
    Emit();
    area_ = {};
  }

  void AddRecord(const ListedRecord& record) override {
    // The file before must be closed first, even when this record is blank: its lines are then
    // dropped instead of joining that file.
    EndFile();
    if (IsBlank(record.Name)) return;
    // Chosen before this record is counted, so only the first named file of an area goes without a
    // leading comma.
    line_.Assign(area_.Files == 0 ? "{" : ",{");
    // The totals add the sizes the document shows.
    area_.Count(JsonFileSize(record.Record).value_or(0), record.IsNew());
    AppendJsonFileFields(line_, record);
    in_file_ = true;
    description_.Start();
  }

  void AddDescriptionLine(std::string_view line) override {
    if (!in_file_) return;
    description_.Add(line, line_);
    // The file stays open after this: its next description line, or its closing brackets, start
    // the next line of output.
    if (line_.Size() > kLongestLine) Emit();
  }

  void EndArea() override {
    EndFile();
    line_.Assign("],\"totals\":{");
    AppendTotalFields(line_, area_);
    line_.Last() = '}';
    line_.Push('}');
    Emit();
    run_.Add(area_);
    if (area_.NewFiles > 0) ++new_areas_;
  }

  void Finish() override {
    line_.Assign("],");
    Emit();
    // Only the groups of the areas listed: no other group's name leaves
    // the BBS.
    line_.Assign("\"groups\":[");
    for (std::size_t group : groups_) {
      line_.Append("{");
      AppendJsonNumber(line_, "number", static_cast<std::int64_t>(group + 1));
      AppendJsonText(line_, "name", GroupName(bbs_.GroupList[group]));
      line_.Last() = '}';
      line_.Push(',');
    }
    // Drops the comma after the last group; with no groups it would take the opening bracket
    // instead.
    if (!groups_.empty()) line_.DropLast();
    line_.Append("],");
    Emit();
    line_.Assign("\"totals\":{");
    AppendJsonNumber(line_, "areas", areas_);
    AppendJsonNumber(line_, "new_areas", new_areas_);
    AppendTotalFields(line_, run_);
    line_.Last() = '}';
    line_.Push('}');
    Emit();
  }

 private:
  // Appends to the pending text, so it must run before the buffer is assigned anew, or the end of
  // the file's object would be lost. Does nothing when no file is open.
  void EndFile() {
    if (!in_file_) return;
    line_.Append("]}");
    Emit();
    in_file_ = false;
  }

  void Emit() {
    CheckOk(file_.WriteLine(line_.Text()), file_, "WriteOutput");
    line_.Clear();
  }

  const ListSettings& settings_;
  const BbsData& bbs_;
  std::uint32_t cutoff_;
  CalendarDate today_;
  ListFile& file_;
  ComposedLine line_;
  // A set, so a group shared by several areas is written once, in rising order of index.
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
