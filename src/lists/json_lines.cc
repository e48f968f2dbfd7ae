#include "lists/json_lines.h"

#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/json_file_object.h"

namespace parvel {

namespace {

// The part of a line held before it goes out; a file with a longer
// description is written on in pieces, still on its one line.
constexpr std::size_t kHeldBytes = 64 * 1024;

class JsonLinesWriter : public ListingObserver {
 public:
  JsonLinesWriter(const ListingInput& input, ListFile& file) : bbs_(input.Bbs), file_(file) {
    line_.Room(kHeldBytes + 4096);  // the room a line grows in, made once
  }

  // A file of no files is empty: there is no line of the run.
  void Begin() override {}

  // What each line of the area's files begins with, made once.
  void BeginArea(const ListedArea& area) override {
    area_.Assign("{\"area\":{");
    AppendJsonNumber(area_, "number", area.Number);
    AppendJsonText(area_, "name", AreaName(area.Record));
    AppendJsonKey(area_, "group");
    if (area.Group) {
      area_.Push('{');
      AppendJsonNumber(area_, "number", static_cast<std::int64_t>(*area.Group + 1));
      AppendJsonText(area_, "name", GroupName(bbs_.GroupList[*area.Group]));
      area_.Last() = '}';
    } else {
      area_.Append("null");
    }
    area_.Append("},");
  }

  void AddRecord(const ListedRecord& record) override {
    EndFile();
    if (IsBlank(record.Name)) return;
    line_.Assign(area_.Text());
    AppendJsonFileFields(line_, record);
    in_file_ = true;
    description_.Start();
  }

  void AddDescriptionLine(std::string_view line) override {
    if (!in_file_) return;
    description_.Add(line, line_);
    if (line_.Size() > kHeldBytes) Put();
  }

  void EndArea() override { EndFile(); }
  void Finish() override { EndFile(); }

 private:
  void EndFile() {
    if (!in_file_) return;
    line_.Append("]}\n");
    Put();
    in_file_ = false;
  }

  void Put() {
    CheckOk(file_.Write(line_.Text()), file_, "WriteOutput");
    line_.Clear();
  }

  const BbsData& bbs_;
  ListFile& file_;
  ComposedLine area_;  // the area's part of each line
  ComposedLine line_;
  bool in_file_ = false;
  JsonDescription description_;
};

}  // namespace

std::unique_ptr<ListingObserver> MakeJsonLinesWriter(const ListingInput& input, ListFile& file) {
  return std::make_unique<JsonLinesWriter>(input, file);
}

}  // namespace parvel
