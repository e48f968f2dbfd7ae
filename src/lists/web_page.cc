#include "lists/web_page.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bbs/area_selection.h"
#include "core/iso_dates.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/file_decision.h"
#include "lists/file_notes.h"
#include "lists/output_totals.h"
#include "lists/web_file_row.h"
#include "lists/web_page_style.h"
#include "lists/web_text.h"
#include "lists/web_words.h"

namespace parvel {

namespace {

// The body goes into the page in steps of this size, so that a break is
// noticed between them within a millisecond or so.
constexpr std::size_t kCopyStep = 1024 * 1024;
// The table of contents goes into its room in pieces of about this size.
constexpr std::size_t kContentsPiece = 64 * 1024;

// What the table of contents keeps of an area while the listing goes on:
// its number, its group and its counts. Its name is taken again from the
// area list when the table is written, so that a file base of 65,000 areas
// keeps a megabyte for its table, not the names twice.
constexpr std::uint32_t kNoGroup = 0xFFFFFFFF;
struct AreaSummary {
  std::uint32_t Files = 0;
  std::uint32_t NewFiles = 0;
  std::uint32_t Group = kNoGroup;  // its index in the group list
  std::uint16_t Number = 0;
};




class WebPageWriter : public ListingObserver {
 public:
  WebPageWriter(Host& host, const ListingInput& input, const CalendarDate& today, ListFile& file,
                std::string_view path_text)
      : host_(host), settings_(input.Settings), bbs_(input.Bbs), cutoff_(input.CutoffStamp),
        today_(today), file_(file), path_text_(path_text) {
    line_.Room(4096);  // the room a line grows in, made once
    // Room for every area at once: a table that grew by doubling would
    // hold its last two sizes.
    areas_.reserve(bbs_.AreaList.size());
  }

  void Begin() override {
    if (!file_.CanRewrite()) {
      Opened<ScratchFile> opened = host_.CreateScratchFile(path_text_);
      if (!opened.File) RunTimeError(opened.Error, "CreateOutput", opened.Failure);
      body_ = std::move(opened.File);
    }

    const std::string bbs_name = BbsName(bbs_.BbsConfig);
    for (std::string_view line :
         {"<!DOCTYPE html>", "<html lang=\"en\">", "<head>", "<meta charset=\"utf-8\">",
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
          "<meta name=\"generator\" content=\"Parvel\">"}) {
      Page(line);
    }
    line_.Assign("<title>");
    AppendHtmlText(IsBlank(bbs_name) ? std::string_view("Files") : bbs_name, line_);
    if (!IsBlank(settings_.ListText)) {
      line_.Append(" \xC2\xB7 ");
      AppendHtmlText(settings_.ListText, line_);
    }
    line_.Append("</title>");
    Page(line_.Text());
    Page("<style>");
    for (std::string_view style = WebPageStyle(); !style.empty();) {
      const std::size_t end = std::min(style.find('\n'), style.size());
      Page(style.substr(0, end));
      style.remove_prefix(std::min(end + 1, style.size()));
    }
    Page("</style>");
    Page("</head>");
    Page("<body>");
    Page("<header>");
    line_.Assign("<h1>");
    AppendHtmlText(IsBlank(bbs_name) ? std::string_view("Files") : bbs_name, line_);
    line_.Append("</h1>");
    Page(line_.Text());
    if (!IsBlank(settings_.ListText)) {
      line_.Assign("<p class=\"caption\">");
      AppendHtmlText(settings_.ListText, line_);
      line_.Append("</p>");
      Page(line_.Text());
    }
    line_.Assign("<p class=\"run\">");
    const std::string sysop = SysopName(bbs_.BbsConfig);
    if (!IsBlank(sysop)) {
      line_.Append("Sysop ");
      AppendHtmlText(sysop, line_);
      line_.Append(" \xC2\xB7 ");
    }
    const std::string today = IsoDate(today_);
    line_.Append("listed on ");
    AppendWords([&](std::string& text) { AppendTime(text, today, today); });
    if (EveryFileIsNew(cutoff_)) {
      line_.Append(" \xC2\xB7 every file is new</p>");
    } else {
      const std::string cutoff = IsoDateOfStamp(cutoff_);
      line_.Append(" \xC2\xB7 new: a file whose date or other date is ");
      AppendWords([&](std::string& text) { AppendTime(text, cutoff, cutoff); });
      line_.Append(" or later</p>");
    }
    Page(line_.Text());
    Page("</header>");
    if (!body_) {
      // The sections go straight into the page, after the room that the
      // table of contents will take once it is known.
      StartMain();
      contents_at_ = file_.Taken();
      contents_room_ = ContentsRoom();
      WritePadding(contents_room_);
    }
  }

  void BeginArea(const ListedArea& area) override {
    AreaSummary& summary = areas_.emplace_back();
    summary.Number = area.Number;
    if (area.Group) summary.Group = static_cast<std::uint32_t>(*area.Group);
    area_ = {};
    table_open_ = false;

    line_.Assign("<section id=\"area-");
    AppendNumberText(line_, area.Number);
    line_.Append("\" class=\"area\">");
    Body();
    line_.Assign("<h2><span class=\"number\">");
    AppendNumberText(line_, area.Number);
    line_.Append("</span> ");
    AppendHtmlText(AreaName(area.Record), line_);
    if (summary.Group != kNoGroup) {
      line_.Append(" <span class=\"group\">");
      AppendHtmlText(GroupName(bbs_.GroupList[summary.Group]), line_);
      line_.Append("</span>");
    }
    line_.Append("</h2>");
    Body();
  }

  void AddRecord(const ListedRecord& record) override {
    EndRow();
    if (IsBlank(record.Name)) return;
    if (!table_open_) {
      table_open_ = true;
      line_.Assign("<table class=\"files\">");
      Body();
      line_.Assign(kFileTableHead);
      Body();
      line_.Assign("<tbody>");
      Body();
    }
    area_.Count(FileSize(record.Record), record.IsNew());
    line_.Clear();
    line_.Keep(PutFileRowStart(line_.Room(FileRowStartMost(record, {})), record, {}));
    in_row_ = true;
    description_lines_ = 0;
  }

  void AddDescriptionLine(std::string_view line) override {
    if (!in_row_) return;
    // The cell keeps its spaces and breaks (pre-wrap): each line after the
    // first begins a line of the page, the first stands right after the tag.
    if (description_lines_++ > 0) Body();
    AppendHtmlText(line, line_);
  }

  void EndArea() override {
    EndRow();
    AreaSummary& summary = areas_.back();
    summary.Files = static_cast<std::uint32_t>(area_.Files);
    summary.NewFiles = static_cast<std::uint32_t>(area_.NewFiles);
    run_.Add(area_);
    if (area_.NewFiles > 0) ++new_areas_;
    if (table_open_) {
      line_.Assign("</tbody>");
      Body();
      line_.Assign("</table>");
      Body();
    } else {
      line_.Assign("<p class=\"empty\">No files.</p>");
      Body();
    }
    line_.Assign("<p class=\"area-totals\">");
    AppendWords([&](std::string& text) { AppendCount(text, area_.Files, "file", "files"); });
    line_.Append(", ");
    AppendWords([&](std::string& text) { AppendKilobytes(text, area_.Bytes); });
    line_.Append(" \xC2\xB7 ");
    AppendNumberText(line_, area_.NewFiles);
    line_.Append(" new</p>");
    Body();
    line_.Assign("</section>");
    Body();
  }

  void Finish() override {
    if (body_) {
      StartMain();
      WriteContents([&](std::string_view line) { Page(line); }, Counts::Listed);
      CopyBody();
    } else {
      FillContentsRoom();
    }
    Page("</main>");
    Page("<footer>");
    line_.Assign("<p class=\"totals\">");
    AppendWords([&](std::string& text) {
      AppendRunTotals(text, run_, static_cast<std::int64_t>(areas_.size()), new_areas_);
    });
    line_.Append("</p>");
    Page(line_.Text());
    Page("</footer>");
    Page("</body>");
    Page("</html>");
  }

 private:
  void EndRow() {
    if (!in_row_) return;
    line_.Append(kFileRowEnd);
    Body();
    in_row_ = false;
  }

  // The box stands in front of what it filters, its siblings in <main>,
  // so that its rule needs no script and the box is inside a landmark.
  void StartMain() {
    Page("<main>");
    Page("<input type=\"checkbox\" id=\"new-only\" class=\"filter\">");
    Page("<label for=\"new-only\" class=\"filter\">Show only the new files</label>");
  }

  // The most bytes the table of contents can take: that of every area of
  // the list, each with the widest counts, and the widest totals, and
  // room for the smallest padding.
  std::size_t ContentsRoom() {
    std::size_t room = kLeastPadding;
    WriteContents([&](std::string_view line) { room += line.size() + 2; }, Counts::Widest);
    return room;
  }

  // Padding: a comment of spaces and a line end, which the page shows as
  // nothing; at least this many bytes. It is put in pieces, as large as a
  // piece of the table, so that the room of a board of many areas is never
  // held whole.
  static constexpr std::size_t kLeastPadding = 9;
  template <class Put>
  static void PutPadding(std::size_t bytes, Put put) {
    static const std::string spaces(kContentsPiece, ' ');
    put("<!--");
    for (std::size_t left = bytes - kLeastPadding; left > 0;) {
      const std::size_t piece = std::min(left, spaces.size());
      put(std::string_view(spaces).substr(0, piece));
      left -= piece;
    }
    put("-->\r\n");
  }
  // The room, filled with padding when it is kept.
  void WritePadding(std::size_t bytes) {
    PutPadding(bytes,
               [&](std::string_view text) { CheckOk(file_.Write(text), file_, "WriteOutput"); });
  }

  // The table of contents in the room kept for it, put in a piece at a
  // time, and padded to fill the room.
  void FillContentsRoom() {
    std::uint64_t at = contents_at_;
    std::size_t left = contents_room_;
    std::string piece;
    const auto put_piece = [&] {
      // The room is that of the widest table: a longer one is a fault of
      // the program, which must not write past the room into the sections.
      if (piece.size() > left) RunTimeError(dos::kGeneralFailure, "WriteOutput", {});
      CheckOk(file_.Rewrite(at, piece), file_, "WriteOutput");
      at += piece.size();
      left -= piece.size();
      piece.clear();
    };
    WriteContents(
        [&](std::string_view line) {
          piece.append(line);
          piece.append("\r\n");
          if (piece.size() >= kContentsPiece) put_piece();
        },
        Counts::Listed);
    if (left < piece.size() + kLeastPadding) RunTimeError(dos::kGeneralFailure, "WriteOutput", {});
    // The rest of the room, its line end included, stays padding.
    PutPadding(left - piece.size(), [&](std::string_view text) {
      piece.append(text);
      if (piece.size() >= kContentsPiece) put_piece();
    });
    put_piece();
  }

  // The table of contents, a line at a time to `put`: of the areas listed,
  // or, to measure its room, of every area with the widest counts.
  enum class Counts { Listed, Widest };
  template <class Put>
  void WriteContents(Put put, Counts counts) {
    put("<nav aria-labelledby=\"areas\">");
    put("<h2 id=\"areas\">Areas</h2>");
    put("<table class=\"contents\">");
    put("<thead><tr><th scope=\"col\">Area</th><th scope=\"col\">Group</th>"
        "<th scope=\"col\" class=\"number\">Files</th><th scope=\"col\" class=\"number\">New</th>"
        "</tr></thead>");
    put("<tbody>");
    const std::vector<std::uint32_t> entries = EntriesByNumber();
    const auto row = [&](const AreaSummary& area) {
      line_.Assign(area.NewFiles > 0 ? "<tr class=\"has-new\">" : "<tr>");
      line_.Append("<td><a href=\"#area-");
      AppendNumberText(line_, area.Number);
      line_.Append("\"><span class=\"number\">");
      AppendNumberText(line_, area.Number);
      line_.Append("</span> ");
      if (const std::uint32_t entry = entries[area.Number]; entry != kNoEntry) {
        AppendHtmlText(AreaName(AreaRecordOf(bbs_.AreaList[entry])), line_);
      }
      line_.Append("</a></td><td>");
      if (area.Group != kNoGroup) AppendHtmlText(GroupName(bbs_.GroupList[area.Group]), line_);
      line_.Append("</td>");
      AppendCountCells(area.Files, area.NewFiles);
      put(line_.Text());
    };
    OutputTotals totals = run_;
    if (counts == Counts::Widest) {
      for (const AreaEntry& entry : bbs_.AreaList) {
        AreaSummary widest{0xFFFFFFFF, 0xFFFFFFFF, kNoGroup, entry.AreaNumber};
        if (auto group = GroupOf(bbs_.GroupList, AreaRecordOf(entry))) {
          widest.Group = static_cast<std::uint32_t>(*group);
        }
        row(widest);
      }
      totals.Files = totals.NewFiles = INT64_MIN;
    } else {
      for (const AreaSummary& area : areas_) row(area);
    }
    put("</tbody>");
    line_.Assign("<tfoot><tr><th scope=\"row\">All areas</th><td></td>");
    AppendCountCells(totals.Files, totals.NewFiles);
    line_.Append("</tfoot>");
    put(line_.Text());
    put("</table>");
    put("</nav>");
  }

  // The sections, from the scratch file into the page as they are.
  void CopyBody() {
    CheckOk(body_->Rewind(), *body_, "WriteScratch");
    for (;;) {
      host_.CheckBreak();
      const ScratchCopy copy = body_->CopyTo(file_, kCopyStep);
      if (copy.ListFailed) {
        CheckOk(copy.Error, file_, "WriteOutput");
      } else {
        CheckOk(copy.Error, *body_, "ReadScratch");
      }
      if (copy.Bytes < kCopyStep) break;
    }
    body_.reset();
  }

  // The area list's entry of each area number, for the names of the table.
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
  std::vector<std::uint32_t> EntriesByNumber() const {
    std::vector<std::uint32_t> entries(std::size_t{1} << 16, kNoEntry);
    for (std::size_t i = 0; i < bbs_.AreaList.size(); ++i) {
      entries[bbs_.AreaList[i].AreaNumber] = static_cast<std::uint32_t>(i);
    }
    return entries;
  }

  void Page(std::string_view line) { CheckOk(file_.WriteLine(line), file_, "WriteOutput"); }

  // The last cells of a row of the table of contents, its counts of files
  // and of new files, and the row's end.
  void AppendCountCells(std::int64_t files, std::int64_t new_files) {
    line_.Append("<td class=\"number\">");
    AppendNumberText(line_, files);
    line_.Append("</td><td class=\"number\">");
    AppendNumberText(line_, new_files);
    line_.Append("</td></tr>");
  }

  // Appends to line_ what a writer of the page's words (web_words.h) writes.
  template <class Words>
  void AppendWords(Words words) {
    std::string text;
    words(text);
    line_.Append(text);
  }

  // Writes line_ and the page's line end to the scratch file, and empties
  // it: the body is copied into the page as it stands there.
  void Body() {
    if (!body_) {
      CheckOk(file_.WriteLine(line_.Text()), file_, "WriteOutput");
      line_.Clear();
      return;
    }
    line_.Append("\r\n");
    CheckOk(body_->Write(line_.Text()), *body_, "WriteScratch");
    line_.Clear();
  }

  Host& host_;
  const ListSettings& settings_;
  const BbsData& bbs_;
  std::uint32_t cutoff_;
  CalendarDate today_;
  ListFile& file_;
  std::string path_text_;
  // The sections until the end, where the page cannot put the table of
  // contents in its room (a device or a pipe); else none, and that room.
  std::unique_ptr<ScratchFile> body_;
  std::uint64_t contents_at_ = 0;
  std::size_t contents_room_ = 0;
  std::vector<AreaSummary> areas_;
  OutputTotals area_;  // the area in hand
  OutputTotals run_;   // the areas ended
  std::int64_t new_areas_ = 0;
  ComposedLine line_;
  bool table_open_ = false;
  bool in_row_ = false;
  std::size_t description_lines_ = 0;
};

}  // namespace

std::unique_ptr<ListingObserver> MakeWebPageWriter(Host& host, const ListingInput& input,
                                                   const CalendarDate& today, ListFile& file,
                                                   std::string_view path_text) {
  return std::make_unique<WebPageWriter>(host, input, today, file, path_text);
}

}  // namespace parvel
