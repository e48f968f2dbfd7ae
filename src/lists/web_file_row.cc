#include "lists/web_file_row.h"

#include "core/iso_dates.h"
#include "core/number_text.h"
#include "core/records.h"
#include "lists/web_text.h"
#include "lists/web_words.h"

namespace parvel {

namespace {


// A stamp as a <time> of its date and its time of day to the minute
// ("2026-12-20 23:59"), or a dash for a stamp that is no date the
// calendar knows.
void AppendStamp(std::uint32_t stamp, std::string& out) {
  if (IsValidStamp(stamp)) {
    const std::string iso = IsoDateTimeOfStamp(stamp);  // 2026-12-20T23:59:58
    std::string shown = iso.substr(0, 16);
    shown[10] = ' ';
    AppendTime(out, iso, shown);
  } else {
    out.append("\xE2\x80\x94");
  }
}

// A file's size as the lists show it ("2048k"), the exact bytes in the
// data and on hover.
void AppendSize(std::int32_t bytes, std::string& out) {
  out.append("<data value=\"");
  AppendNumberText(out, bytes);
  out.append("\" title=\"");
  AppendNumberText(out, bytes);
  out.append(bytes == 1 ? " byte\">" : " bytes\">");
  AppendNumberText(out, Kilobytes(bytes));
  out.append("k</data>");
}

void AppendNote(std::string& out, std::string_view kind, std::string_view text,
                std::string_view title = {}) {
  out.append("<span class=\"note ");
  out.append(kind);
  if (!title.empty()) {
    out.append("\" title=\"");
    out.append(title);
  }
  out.append("\">");
  out.append(text);
  out.append("</span>");
}

// The notes of the file line, in its order and words.
void AppendNotes(const FileNotes& notes, std::string& out) {
  std::string text;
  if (notes.NoRatio) {
    AppendNote(out, "no-ratio", "No Ratio", "exempt from the download ratio");
  } else if (notes.Free) {
    AppendNote(out, "free", "Free");
  } else if (notes.CostShown) {
    text = "Cost: ";
    AppendNumberText(text, notes.Cost);
    AppendNote(out, "cost", text);
  }
  if (notes.Password) AppendNote(out, "password", "PW", "a password protects it");
  if (notes.Unavailable) AppendNote(out, "unavailable", "UNAVAIL", "not available for download");
  if (!notes.Uploader.empty()) {
    text = "Uploader: ";
    AppendHtmlText(notes.Uploader, text);
    AppendNote(out, "uploader", text);
  }
}

}  // namespace

void AppendFileRowStart(const ListedRecord& record, std::string_view link, std::string& out) {
  out.append(FileRowOpen(record.IsNew()));
  AppendFileCellsStart(record, link, out);
}

void AppendFileCellsStart(const ListedRecord& record, std::string_view link, std::string& out) {
  const FileHeaderRecord& header = record.Record;
  const std::int32_t size = FileSize(header);
  out.append("<td class=\"name\">");
  if (!link.empty()) {
    out.append("<a href=\"");
    AppendHtmlText(link, out);
    out.append("\">");
  }
  AppendHtmlText(record.Name, out);
  if (!link.empty()) out.append("</a>");
  out.append("</td><td class=\"size\">");
  AppendSize(size, out);
  out.append("</td><td class=\"date\">");
  AppendStamp(FileStamp(header), out);
  if (record.IsNew()) out.append("<span class=\"mark\">new</span>");
  // Where only the other stamp made the file new, the date shown would
  // contradict the mark: the stamp that did follows it.
  if (record.New == NewBy::OtherStamp) {
    out.append("<span class=\"by\">by its other date ");
    AppendStamp(FileOtherStamp(header), out);
    out.append("</span>");
  }
  out.append("</td><td class=\"downloads\">");
  AppendNumberText(out, FileTimesDownloaded(header));
  out.append("</td><td class=\"notes\">");
  AppendNotes(record.Notes, out);
  out.append("</td><td class=\"description\">");
}

}  // namespace parvel
