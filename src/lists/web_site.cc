#include "lists/web_site.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/iso_dates.h"
#include "core/notice.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/file_decision.h"
#include "lists/output_totals.h"
#include "lists/site_feed.h"
#include "lists/site_link.h"
#include "lists/site_search.h"
#include "lists/site_sort.h"
#include "lists/web_file_row.h"
#include "lists/web_page_style.h"
#include "lists/web_text.h"
#include "lists/web_words.h"

namespace parvel {

namespace {

constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();

// What a page may still take after its last row: the end of its table, its
// page links and its footer, and the head of a table or a group that the
// row may open; all of them are far shorter.
constexpr std::size_t kPageEndBytes = 4096;

// What the site's own pages add to the web page's style.
constexpr std::string_view kSiteStyle = R"css(
header .up { margin: 0 0 .5rem; }
nav.pages { margin: 1rem 0; display: flex; flex-wrap: wrap; gap: .5rem 1.25rem; align-items: baseline; }
nav.pages .current { color: var(--dim); }
section.group table { width: auto; min-width: 60%; }
pre.art { margin: .75rem 0; font: clamp(.3rem, calc((100vw - 2.5rem) / 49), .95rem)/1.15 ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; white-space: pre-wrap; overflow-wrap: anywhere; color: var(--text); }
section.group td, table.new-files td.area { overflow-wrap: anywhere; }
@media (max-width: 40rem) { section.group table { width: 100%; } }
form.search { margin: .75rem 0; display: flex; flex-wrap: wrap; gap: .5rem; }
form.search input { max-width: 100%; }
.search-results ol { padding-left: 1.5rem; }
.search-results li { overflow-wrap: anywhere; }
@media print { nav.pages, header .up, form.search, .search-results { display: none; } }
table.files th button { font: inherit; color: inherit; background: none; border: 0; margin: 0; padding: 0; text-align: inherit; cursor: pointer; text-decoration: underline dotted; text-underline-offset: .2em; }
table.files th button:focus-visible { outline: 2px solid var(--accent); outline-offset: 2px; }
table.files th[aria-sort="ascending"] button::after { content: " \25B2"; content: " \25B2" / ""; }
table.files th[aria-sort="descending"] button::after { content: " \25BC"; content: " \25BC" / ""; }
@media (max-width: 40rem) {
  table.files.sortable thead { display: block; }
  table.files.sortable thead tr { display: flex; flex-wrap: wrap; gap: .25rem 1rem; padding: .25rem 0; }
  table.files.sortable thead th { display: block; width: auto; padding: 0; }
  table.files.sortable thead th.notes, table.files.sortable thead th.description { display: none; }
}
@media print { table.files th button { text-decoration: none; } table.files th button::after { content: none; } }
@media (min-width: 75rem) { table.files th.area { width: 10rem; } }
@media (max-width: 74.99rem) { table.new-files .area { grid-column: 1 / -1; padding-bottom: 0; } }
)css";

// The most of each run template that the index shows: its lines up to
// this many bytes, so that with the art the index's pages stay in bounds.
constexpr std::size_t kArtBytes = 64 * 1024;

// A run template as the index shows it: its lines in a monospace block.
struct TemplateArt {
  std::string Html;       // "<pre class="art">" and the lines, once there is one
  std::size_t Bytes = 0;  // of the lines kept, as the list has them
  bool Cut = false;       // a line passed kArtBytes, and so did the rest
};

// What the index keeps of an area: numbers only; its name comes again
// from the area list.
struct AreaPlace {
  std::uint32_t Entry = 0;  // its index in the area list
  std::uint32_t Group = kNoGroup;
  std::uint16_t Number = 0;
  OutputTotals Totals;
};

// The file of page `page` (from 1) of a run of pages: "STEM.html", then
// "STEM-2.html" and on.
std::string PageName(std::string stem, std::size_t page) {
  if (page > 1) {
    stem.push_back('-');
    AppendNumberText(stem, static_cast<std::int64_t>(page));
  }
  stem.append(".html");
  return stem;
}

std::string AreaPageName(std::uint16_t number, std::size_t page) {
  std::string stem = "area-";
  AppendNumberText(stem, number);
  return PageName(std::move(stem), page);
}
std::string NewPageName(std::size_t page) { return PageName("new", page); }
std::string IndexPageName(std::size_t page) { return PageName("index", page); }

class WebSiteWriter : public ListingObserver {
 public:
  WebSiteWriter(Host& host, const ListingInput& input, const CalendarDate& today,
                SiteDirectory& site, std::string_view path_text, const WebSiteBounds& bounds)
      : host_(host), settings_(input.Settings), bbs_(input.Bbs), cutoff_(input.CutoffStamp),
        today_(today), site_(site), most_page_bytes_(bounds.PageBytes),
        new_files_(host, std::string(path_text), bounds.NewRunBytes, bounds.NewRunsOpen),

        page_files_(std::max<std::size_t>(1, input.Settings.HtmlPageFiles)),
        bbs_name_(BbsName(bbs_.BbsConfig)) {
    if (IsBlank(bbs_name_)) bbs_name_ = "Files";
    if (settings_.HtmlSearch) {
      search_.emplace(host, std::string(path_text), bounds.NewRunBytes, bounds.NewRunsOpen);
    }
    line_.reserve(4096);
    row_.reserve(4096);
  }

  void Begin() override {
    Start("style.css");
    Write(WebPageStyle());
    Write(kSiteStyle);
    if (search_) {
      Start("search.js");
      Write(SearchScript());
    }
    Start("sort.js");
    Write(SortScript());
  }

  void BeginArea(const ListedArea& area) override {
    AreaPlace& place = areas_.emplace_back();
    place.Number = area.Number;
    place.Entry = EntryOf(area.Number);
    if (area.Group) place.Group = static_cast<std::uint32_t>(*area.Group);
    area_name_ = AreaName(area.Record);
    group_name_ = area.Group ? GroupName(bbs_.GroupList[*area.Group]) : std::string();
    page_ = 1;
    StartAreaPage();
  }

  void AddRecord(const ListedRecord& record) override {
    EndRow();
    if (IsBlank(record.Name)) return;
    AreaPlace& place = areas_.back();
    place.Totals.Count(FileSize(record.Record), record.IsNew());
    link_.clear();
    if (!settings_.HtmlLinkPattern.empty()) {
      AppendFileLink(settings_.HtmlLinkPattern, place.Number, area_name_, record.Name, link_);
    }
    row_ = FileRowOpen(record.IsNew());
    AppendFileCellsStart(record, link_, row_);
    in_row_ = true;
    description_lines_ = 0;
    row_is_new_ = record.IsNew();
    row_name_ = record.Name;
    row_description_.clear();
    if (row_is_new_) new_stamp_ = NewStampOf(record.Record, record.New);
  }

  void AddDescriptionLine(std::string_view line) override {
    if (!in_row_) return;
    // The cell keeps its spaces and breaks (pre-wrap), as on the web page.
    if (description_lines_++ > 0) {
      row_.push_back('\n');
      row_description_.push_back('\n');
    }
    AppendHtmlText(line, row_);
    row_description_.append(line);
  }

  void EndArea() override {
    EndRow();
    EndAreaPage(false);
  }

  // HEADER.TXT and FOOTER.TXT, as ALLFILES.LST has them, go at the top of
  // the index and at its bottom: the board's own art, as text.
  void AddRunTemplateLine(const RunTemplateLine& line) override {
    TemplateArt& art = line.Footer ? footer_art_ : header_art_;
    if (art.Cut) return;
    if (art.Bytes + line.Text.size() + 1 > kArtBytes) {
      art.Cut = true;
      host_.Warn(NoticeText({std::string(line.Template), line.Number,
                             "the web site's index shows the template's first 64 KiB, the lines "
                             "before this one"}));
      return;
    }
    // The line end after <pre> is the parser's, so a first blank line stays.
    art.Html.append(art.Html.empty() ? "<pre class=\"art\">\n" : "\n");
    AppendHtmlText(line.Text, art.Html);
    art.Bytes += line.Text.size() + 1;
  }

  void Finish() override {
    if (search_) {
      search_->WriteParts({[&](std::string_view name) { Start(name); },
                           [&](std::string_view bytes) { Write(bytes); }});
    }
    WriteFeed();
    WriteNewPages();
    WriteIndex();
  }

 private:
  // The area list's index of the area `number`: the listing takes the
  // areas in the list's order, so the search goes on from the last one.
  std::uint32_t EntryOf(std::uint16_t number) {
    const std::vector<AreaEntry>& list = bbs_.AreaList;
    for (std::size_t step = 0; step < list.size(); ++step) {
      const std::size_t at = (next_entry_ + step) % list.size();
      if (list[at].AreaNumber == number) {
        next_entry_ = at + 1;
        return static_cast<std::uint32_t>(at);
      }
    }
    return std::numeric_limits<std::uint32_t>::max();
  }

  void StartAreaPage() {
    files_on_page_ = 0;
    Start(AreaPageName(areas_.back().Number, page_));
    line_ = area_name_;
    if (page_ > 1) {
      line_.append(" \xFA page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page_));
    }
    line_.append(" \xFA ");
    line_.append(bbs_name_);
    WriteHead(line_, true);
    Line("<header>");
    line_ = "<p class=\"up\"><a href=\"index.html\">";
    AppendHtmlText(bbs_name_, line_);
    line_.append(": all areas</a></p>");
    Line(line_);
    line_ = "<h1><span class=\"number\">";
    AppendNumberText(line_, areas_.back().Number);
    line_.append("</span> ");
    AppendHtmlText(area_name_, line_);
    if (!group_name_.empty()) {
      line_.append(" <span class=\"group\">");
      AppendHtmlText(group_name_, line_);
      line_.append("</span>");
    }
    line_.append("</h1>");
    Line(line_);
    line_ = "<p class=\"run\">";
    AppendRunText();
    if (page_ > 1) {
      line_.append(" \xC2\xB7 page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page_));
    }
    line_.append("</p>");
    Line(line_);
    Line("</header>");
    Line("<main>");
  }

  // Whether a row of `row_bytes` (its line end too) still goes on the page
  // in hand, which holds `rows` rows: the first always does.
  bool RowFits(std::size_t rows, std::size_t row_bytes) const {
    return rows == 0 || page_bytes_ + row_bytes + kPageEndBytes <= most_page_bytes_;
  }

  // Writes the row in row_ on the area's page, or on its next page where
  // this one holds HTMLPAGE files or the row would take it past its bytes;
  // the new pages and the search then name the page that holds it.
  void EndRow() {
    if (!in_row_) return;
    in_row_ = false;
    const std::size_t row_bytes = row_.size() + kFileRowEnd.size() + 1;
    if (files_on_page_ == page_files_ || !RowFits(files_on_page_, row_bytes)) {
      EndAreaPage(true);
      ++page_;
      StartAreaPage();
    }
    if (files_on_page_++ == 0) {
      Line("<table class=\"files\">");
      Line(kFileTableHead);
      Line("<tbody>");
    }
    if (row_is_new_) KeepNewFile();
    if (search_) {
      search_->Add(row_name_, row_description_, area_name_,
                   AreaPageName(areas_.back().Number, page_));
    }
    row_.append(kFileRowEnd);
    Line(row_);
  }

  void EndAreaPage(bool more) {
    if (files_on_page_ > 0) {
      Line("</tbody>");
      Line("</table>");
    } else {
      Line("<p class=\"empty\">No files.</p>");
    }
    Line("</main>");
    const std::uint16_t number = areas_.back().Number;
    if (page_ > 1 || more) {
      line_ = "<nav class=\"pages\" aria-label=\"Pages of the area\">";
      if (page_ > 1) AppendPageLink(AreaPageName(number, page_ - 1), "prev", "Previous page");
      line_.append("<span class=\"current\">Page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page_));
      line_.append("</span>");
      if (more) AppendPageLink(AreaPageName(number, page_ + 1), "next", "Next page");
      line_.append("</nav>");
      Line(line_);
    }
    Line("<footer>");
    if (!more) {
      const OutputTotals& totals = areas_.back().Totals;
      line_ = "<p class=\"area-totals\">";
      AppendCount(line_, totals.Files, "file", "files");
      line_.append(", ");
      AppendKilobytes(line_, totals.Bytes);
      line_.append(" \xC2\xB7 ");
      AppendNumberText(line_, totals.NewFiles);
      line_.append(" new</p>");
      Line(line_);
    }
    Line("<p><a href=\"index.html\">All areas</a></p>");
    Line("</footer>");
    EndPage();
  }

  void AppendPageLink(const std::string& name, std::string_view rel, std::string_view text) {
    line_.append("<a rel=\"");
    line_.append(rel);
    line_.append("\" href=\"");
    line_.append(name);
    line_.append("\">");
    line_.append(text);
    line_.append("</a>");
  }

  // "Sysop ... · listed on <date> · new: ..." as the web page says it.
  void AppendRunText() {
    const std::string sysop = SysopName(bbs_.BbsConfig);
    if (!IsBlank(sysop)) {
      line_.append("Sysop ");
      AppendHtmlText(sysop, line_);
      line_.append(" \xC2\xB7 ");
    }
    line_.append("listed on ");
    const std::string today = IsoDate(today_);
    AppendTime(line_, today, today);
    if (EveryFileIsNew(cutoff_)) {
      line_.append(" \xC2\xB7 every file is new");
    } else {
      line_.append(" \xC2\xB7 new: a file whose date or other date is ");
      const std::string cutoff = IsoDateOfStamp(cutoff_);
      AppendTime(line_, cutoff, cutoff);
      line_.append(" or later");
    }
  }

  // The new file whose row is in row_, for the new pages.
  void KeepNewFile() {
    NewFileEntry entry;
    entry.Stamp = new_stamp_;
    entry.Order = new_files_.Count();
    entry.AreaEntry = areas_.back().Entry;
    entry.AreaNumber = areas_.back().Number;
    entry.AreaPage = static_cast<std::uint32_t>(page_);
    entry.Cells = std::string_view(row_).substr(FileRowOpen(true).size());
    entry.Name = row_name_;
    entry.Description = row_description_;
    entry.Link = link_;
    new_files_.Add(entry);
  }

  // RFC 3339 of a stamp in the host's zone; a stamp that is no date
  // stands for the start of the run's day.
  std::string Rfc3339(std::uint32_t stamp) {
    LocalDateTime when;
    std::string text;
    if (IsValidStamp(stamp)) {
      when = LocalDateTimeOfStamp(stamp);
      text = IsoDateTimeOfStamp(stamp);
    } else {
      when.Date = today_;
      text = IsoDate(today_) + "T00:00:00";
    }
    AppendZoneOffset(host_.UtcOffsetMinutes(when), text);
    return text;
  }

  // new.atom: the first HTMLFEED new files in the order of new.html.
  void WriteFeed() {
    const std::string sysop = SysopName(bbs_.BbsConfig);
    FeedHead head;
    head.BbsName = bbs_name_;
    head.Author = IsBlank(sysop) ? std::string_view(bbs_name_) : std::string_view(sysop);
    head.SiteUrl = settings_.HtmlSiteUrl;
    head.Updated = Rfc3339(0);
    new_files_.Merge([&](const NewFileEntry& entry) {
      head.Updated = Rfc3339(entry.Stamp);
      return false;
    });
    Start("new.atom");
    line_.clear();
    AppendFeedHead(head, line_);
    Write(line_);
    std::size_t entries = 0;
    const std::size_t most = std::max<std::size_t>(1, settings_.HtmlFeedEntries);
    new_files_.Merge([&](const NewFileEntry& entry) {
      FeedEntryPlace place;
      place.BbsName = bbs_name_;
      std::string area_name;
      if (entry.AreaEntry < bbs_.AreaList.size()) {
        area_name = AreaName(AreaRecordOf(bbs_.AreaList[entry.AreaEntry]));
      }
      place.AreaName = area_name;
      const std::string page = AreaPageName(entry.AreaNumber, entry.AreaPage);
      place.AreaPage = page;
      place.SiteUrl = settings_.HtmlSiteUrl;
      place.Updated = Rfc3339(entry.Stamp);
      line_.clear();
      AppendFeedEntry(entry, place, line_);
      Write(line_);
      return ++entries < most;
    });
    Write(kFeedEnd);
  }

  // new.html and the pages after it: every new file newest first, with its
  // area, which links to the area's page that lists it.
  void WriteNewPages() {
    std::size_t page = 1;
    std::size_t on_page = 0;
    StartNewPage(page);
    new_files_.Merge([&](const NewFileEntry& entry) {
      row_ = FileRowOpen(true);
      row_.append("<td class=\"area\"><a href=\"");
      row_.append(AreaPageName(entry.AreaNumber, entry.AreaPage));
      row_.append("\"><span class=\"number\">");
      AppendNumberText(row_, entry.AreaNumber);
      row_.append("</span> ");
      if (entry.AreaEntry < bbs_.AreaList.size()) {
        AppendHtmlText(AreaName(AreaRecordOf(bbs_.AreaList[entry.AreaEntry])), row_);
      }
      row_.append("</a></td>");
      row_.append(entry.Cells);
      row_.append(kFileRowEnd);
      if (on_page == page_files_ || !RowFits(on_page, row_.size() + 1)) {
        EndNewPage(page, true, on_page);
        StartNewPage(++page);
        on_page = 0;
      }
      if (on_page++ == 0) {
        Line("<table class=\"files new-files\">");
        Line(kNewFileTableHead);
        Line("<tbody>");
      }
      Line(row_);
      return true;
    });
    EndNewPage(page, false, on_page);
  }

  void StartNewPage(std::size_t page) {
    Start(NewPageName(page));
    line_ = "New files";
    if (page > 1) {
      line_.append(" \xFA page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page));
    }
    line_.append(" \xFA ");
    line_.append(bbs_name_);
    WriteHead(line_);
    Line("<header>");
    line_ = "<p class=\"up\"><a href=\"index.html\">";
    AppendHtmlText(bbs_name_, line_);
    line_.append(": all areas</a></p>");
    Line(line_);
    Line("<h1>New files</h1>");
    line_ = "<p class=\"run\">";
    AppendRunText();
    line_.append(" \xC2\xB7 newest first");
    if (page > 1) {
      line_.append(" \xC2\xB7 page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page));
    }
    line_.append("</p>");
    Line(line_);
    Line("</header>");
    Line("<main>");
  }

  void EndNewPage(std::size_t page, bool more, std::size_t on_page) {
    if (on_page > 0) {
      Line("</tbody>");
      Line("</table>");
    } else {
      Line("<p class=\"empty\">No new files.</p>");
    }
    Line("</main>");
    if (page > 1 || more) {
      line_ = "<nav class=\"pages\" aria-label=\"Pages of the new files\">";
      if (page > 1) AppendPageLink(NewPageName(page - 1), "prev", "Previous page");
      line_.append("<span class=\"current\">Page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page));
      line_.append("</span>");
      if (more) AppendPageLink(NewPageName(page + 1), "next", "Next page");
      line_.append("</nav>");
      Line(line_);
    }
    Line("<footer>");
    if (!more) {
      line_ = "<p class=\"totals\">";
      AppendCount(line_, static_cast<std::int64_t>(new_files_.Count()), "new file", "new files");
      line_.append("</p>");
      Line(line_);
    }
    Line("<p><a href=\"index.html\">All areas</a></p>");
    Line("</footer>");
    EndPage();
  }

  void WriteIndex() {
    OutputTotals run;
    std::int64_t new_areas = 0;
    for (const AreaPlace& area : areas_) {
      run.Add(area.Totals);
      if (area.Totals.NewFiles > 0) ++new_areas;
    }
    // By group, in the group list's order, areas without one last; each
    // group's areas in the listing's order.
    std::vector<std::uint32_t> order(areas_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return areas_[a].Group < areas_[b].Group;
    });
    std::size_t page = 1;
    StartIndexPage(page);
    bool group_open = false;
    std::uint32_t group = kNoGroup;
    std::size_t rows = 0;  // of the index page in hand
    for (std::size_t at = 0; at < order.size(); ++at) {
      const AreaPlace& area = areas_[order[at]];
      row_ = area.Totals.NewFiles > 0 ? "<tr class=\"has-new\">" : "<tr>";
      row_.append("<td><a href=\"");
      row_.append(AreaPageName(area.Number, 1));
      row_.append("\"><span class=\"number\">");
      AppendNumberText(row_, area.Number);
      row_.append("</span> ");
      if (area.Entry < bbs_.AreaList.size()) {
        AppendHtmlText(AreaName(AreaRecordOf(bbs_.AreaList[area.Entry])), row_);
      }
      row_.append("</a></td><td class=\"number\">");
      AppendNumberText(row_, area.Totals.Files);
      row_.append("</td><td class=\"number\">");
      AppendNumberText(row_, area.Totals.NewFiles);
      row_.append("</td></tr>");
      // Every index page keeps room for the footer's art, which only the
      // last one shows.
      if (!RowFits(rows, row_.size() + 1 + footer_art_.Html.size())) {
        rows = 0;
        if (group_open) EndGroup();
        group_open = false;
        EndIndexPage(page, true, run, new_areas);
        StartIndexPage(++page);
      }
      if (!group_open || area.Group != group) {
        if (group_open) EndGroup();
        group = area.Group;
        StartGroup(group);
        group_open = true;
      }
      Line(row_);
      ++rows;
    }
    if (group_open) EndGroup();
    if (areas_.empty()) Line("<p class=\"empty\">No areas.</p>");
    EndIndexPage(page, false, run, new_areas);
  }

  void StartIndexPage(std::size_t page) {
    Start(IndexPageName(page));
    line_ = bbs_name_;
    if (!IsBlank(settings_.ListText)) {
      line_.append(" \xFA ");
      line_.append(settings_.ListText);
    }
    if (page > 1) {
      line_.append(" \xFA page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page));
    }
    WriteHead(line_);
    Line("<header>");
    if (page == 1) WriteArt(header_art_);
    line_ = "<h1>";
    AppendHtmlText(bbs_name_, line_);
    line_.append("</h1>");
    Line(line_);
    if (!IsBlank(settings_.ListText)) {
      line_ = "<p class=\"caption\">";
      AppendHtmlText(settings_.ListText, line_);
      line_.append("</p>");
      Line(line_);
    }
    line_ = "<p class=\"run\">";
    AppendRunText();
    line_.append("</p>");
    Line(line_);
    Line("<p class=\"new-files\"><a href=\"new.html\">New files, newest first</a></p>");
    Line("</header>");
    Line("<main>");
  }

  void WriteArt(const TemplateArt& art) {
    if (art.Html.empty()) return;
    Write(art.Html);
    Line("</pre>");
  }

  void StartGroup(std::uint32_t group) {
    line_ = "<section class=\"group\"><h2>";
    if (group == kNoGroup) {
      line_.append("Areas without a group");
    } else {
      AppendHtmlText(GroupName(bbs_.GroupList[group]), line_);
    }
    line_.append("</h2>");
    Line(line_);
    Line("<table class=\"contents\">");
    Line("<thead><tr><th scope=\"col\">Area</th><th scope=\"col\" class=\"number\">Files</th>"
         "<th scope=\"col\" class=\"number\">New</th></tr></thead>");
    Line("<tbody>");
  }

  void EndGroup() {
    Line("</tbody>");
    Line("</table>");
    Line("</section>");
  }

  void EndIndexPage(std::size_t page, bool more, const OutputTotals& run,
                    std::int64_t new_areas) {
    Line("</main>");
    if (page > 1 || more) {
      line_ = "<nav class=\"pages\" aria-label=\"Pages of the index\">";
      if (page > 1) AppendPageLink(IndexPageName(page - 1), "prev", "Previous page");
      line_.append("<span class=\"current\">Page ");
      AppendNumberText(line_, static_cast<std::int64_t>(page));
      line_.append("</span>");
      if (more) AppendPageLink(IndexPageName(page + 1), "next", "Next page");
      line_.append("</nav>");
      Line(line_);
    }
    Line("<footer>");
    line_ = "<p class=\"totals\">";
    AppendRunTotals(line_, run, static_cast<std::int64_t>(areas_.size()), new_areas);
    line_.append("</p>");
    Line(line_);
    if (!more) WriteArt(footer_art_);
    Line("</footer>");
    EndPage();
  }

  // The head of a page whose title is the CP437 `title`; an area's page
  // (`sorts`) names the sorting script.
  void WriteHead(const std::string& title, bool sorts = false) {
    for (std::string_view line :
         {"<!DOCTYPE html>", "<html lang=\"en\">", "<head>", "<meta charset=\"utf-8\">",
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
          "<meta name=\"generator\" content=\"Parvel\">"}) {
      Line(line);
    }
    std::string text = "<title>";
    AppendHtmlText(title, text);
    text.append("</title>");
    Line(text);
    Line("<link rel=\"stylesheet\" href=\"style.css\">");
    if (search_) Line("<script src=\"search.js\" defer></script>");
    if (sorts) Line("<script src=\"sort.js\" defer></script>");
    Line(
        "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"new.atom\" "
        "title=\"New files\">");
    Line("</head>");
    Line("<body>");
  }

  void EndPage() {
    Line("</body>");
    Line("</html>");
  }

  void Start(std::string_view name) {
    CheckOk(site_.StartFile(name), site_, "CreateOutput");
    page_bytes_ = 0;
  }

  void Write(std::string_view bytes) {
    CheckOk(site_.Write(bytes), site_, "WriteOutput");
    page_bytes_ += bytes.size();
  }

  // Writes `line` and a line end.
  void Line(std::string_view line) {
    Write(line);
    Write("\n");
  }

  Host& host_;
  const ListSettings& settings_;
  const BbsData& bbs_;
  std::uint32_t cutoff_;
  CalendarDate today_;
  SiteDirectory& site_;
  std::size_t most_page_bytes_;
  NewFileRuns new_files_;
  std::optional<SiteSearchIndex> search_;  // with HTMLSEARCH
  std::size_t page_files_;
  std::string bbs_name_;  // CP437
  std::vector<AreaPlace> areas_;
  std::size_t next_entry_ = 0;
  // The area in hand.
  std::string area_name_;
  std::string group_name_;
  std::size_t page_ = 1;
  std::size_t files_on_page_ = 0;
  std::size_t page_bytes_ = 0;
  std::string line_;
  std::string row_;  // the row in hand, written once its page is known
  std::string link_;
  bool in_row_ = false;
  std::size_t description_lines_ = 0;
  // The file in hand, for the search and, when it is new, the new pages.
  bool row_is_new_ = false;
  std::uint32_t new_stamp_ = 0;
  std::string row_name_;         // CP437
  std::string row_description_;  // CP437, lines joined by LF
  TemplateArt header_art_;
  TemplateArt footer_art_;
};

}  // namespace

std::unique_ptr<ListingObserver> MakeWebSiteWriter(Host& host, const ListingInput& input,
                                                   const CalendarDate& today, SiteDirectory& site,
                                                   std::string_view path_text,
                                                   const WebSiteBounds& bounds) {
  return std::make_unique<WebSiteWriter>(host, input, today, site, path_text, bounds);
}

}  // namespace parvel
