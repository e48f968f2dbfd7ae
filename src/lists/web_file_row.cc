#include "lists/web_file_row.h"

#include "core/composed_line.h"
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
constexpr std::size_t kStampMost = 2 * kIsoDateTimeSize + 32;
char* PutStamp(char* out, std::uint32_t stamp) {
  if (!IsValidStamp(stamp)) return PutText(out, "\xE2\x80\x94");
  char iso[kIsoDateTimeSize];  // 2026-12-20T23:59:58
  PutIsoDateTimeOfStamp(iso, stamp);
  out = PutText(out, "<time datetime=\"");
  out = PutText(out, {iso, sizeof iso});
  out = PutText(out, "\">");
  out = PutText(out, {iso, 16});
  out[-6] = ' ';
  return PutText(out, "</time>");
}

// A file's size as the lists show it ("2048k"), the exact bytes in the
// data and on hover.
constexpr std::size_t kSizeMost = 3 * kNumberTextMost + 48;
char* PutSize(char* out, std::int32_t bytes) {
  out = PutText(out, "<data value=\"");
  out = PutNumberText(out, bytes);
  out = PutText(out, "\" title=\"");
  out = PutNumberText(out, bytes);
  out = PutText(out, bytes == 1 ? std::string_view(" byte\">") : std::string_view(" bytes\">"));
  out = PutNumberText(out, Kilobytes(bytes));
  return PutText(out, "k</data>");
}

// A note of the file line: its span, with what it says on hover where a
// title is given.
char* PutNoteOpen(char* out, std::string_view kind, std::string_view title = {}) {
  out = PutText(out, "<span class=\"note ");
  out = PutText(out, kind);
  if (!title.empty()) {
    out = PutText(out, "\" title=\"");
    out = PutText(out, title);
  }
  return PutText(out, "\">");
}
char* PutNote(char* out, std::string_view kind, std::string_view text,
              std::string_view title = {}) {
  return PutText(PutText(PutNoteOpen(out, kind, title), text), "</span>");
}

// The notes of the file line, in its order and words; all of them but the
// uploader's text take fewer than kNotesMost bytes.
constexpr std::size_t kNotesMost = 512;
char* PutNotes(char* out, const FileNotes& notes) {
  if (notes.NoRatio) {
    out = PutNote(out, "no-ratio", "No Ratio", "exempt from the download ratio");
  } else if (notes.Free) {
    out = PutNote(out, "free", "Free");
  } else if (notes.CostShown) {
    out = PutText(PutNoteOpen(out, "cost"), "Cost: ");
    out = PutText(PutNumberText(out, notes.Cost), "</span>");
  }
  if (notes.Password) out = PutNote(out, "password", "PW", "a password protects it");
  if (notes.Unavailable) out = PutNote(out, "unavailable", "UNAVAIL", "not available for download");
  if (!notes.Uploader.empty()) {
    out = PutText(PutNoteOpen(out, "uploader"), "Uploader: ");
    out = PutText(PutHtmlText(notes.Uploader, out), "</span>");
  }
  return out;
}

// The cells' fixed words, the stamps, the size, the count and the notes.
constexpr std::size_t kCellsFixedMost =
    256 + 2 * kStampMost + kSizeMost + kNumberTextMost + kNotesMost;

}  // namespace

std::size_t FileRowStartMost(const ListedRecord& record, std::string_view link) {
  return FileRowOpen(true).size() + kCellsFixedMost + HtmlTextMost(link.size()) +
         HtmlTextMost(record.Name.size()) + HtmlTextMost(record.Notes.Uploader.size());
}

char* PutFileRowStart(char* out, const ListedRecord& record, std::string_view link) {
  return PutFileCellsStart(PutText(out, FileRowOpen(record.IsNew())), record, link);
}

char* PutFileCellsStart(char* out, const ListedRecord& record, std::string_view link) {
  const FileHeaderRecord& header = record.Record;
  out = PutText(out, "<td class=\"name\">");
  if (!link.empty()) out = PutText(PutHtmlText(link, PutText(out, "<a href=\"")), "\">");
  out = PutHtmlText(record.Name, out);
  if (!link.empty()) out = PutText(out, "</a>");
  out = PutSize(PutText(out, "</td><td class=\"size\">"), FileSize(header));
  out = PutStamp(PutText(out, "</td><td class=\"date\">"), FileStamp(header));
  if (record.IsNew()) out = PutText(out, "<span class=\"mark\">new</span>");
  // Where only the other stamp made the file new, the date shown would
  // contradict the mark: the stamp that did follows it.
  if (record.New == NewBy::OtherStamp) {
    out = PutStamp(PutText(out, "<span class=\"by\">by its other date "), FileOtherStamp(header));
    out = PutText(out, "</span>");
  }
  out = PutText(out, "</td><td class=\"downloads\">");
  out = PutNumberText(out, FileTimesDownloaded(header));
  out = PutNotes(PutText(out, "</td><td class=\"notes\">"), record.Notes);
  return PutText(out, "</td><td class=\"description\">");
}

void AppendFileRowStart(const ListedRecord& record, std::string_view link, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + FileRowStartMost(record, link));
  out.resize(
      static_cast<std::size_t>(PutFileRowStart(out.data() + start, record, link) - out.data()));
}

void AppendFileCellsStart(const ListedRecord& record, std::string_view link, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + FileRowStartMost(record, link));
  out.resize(
      static_cast<std::size_t>(PutFileCellsStart(out.data() + start, record, link) - out.data()));
}

}  // namespace parvel
