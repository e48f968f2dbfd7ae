#include "lists/area_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

#include "bbs/area_selection.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/added_outputs.h"
#include "lists/template_expansion.h"
#include "settings/ignore_list.h"

namespace parvel {

namespace {

constexpr std::size_t kDescriptionBlockSize = 1024;

// Everything one area needs while its records are read. The strings are
// reused from record to record, so a large area costs no allocation per file.
struct AreaWork {
  AreaWork(parvel::Host& host, const ListingInput& input, ListingCursor& cursor,
           OutputLists& lists)
      : Host(host), Input(input), Cursor(cursor), Lists(lists) {}
  parvel::Host& Host;
  const ListingInput& Input;
  ListingCursor& Cursor;
  OutputLists& Lists;
  std::uint16_t AreaNumber = 0;
  std::uint8_t AreaAttributes = 0;
  std::uint16_t DefaultCost = 0;
  std::unique_ptr<ByteFile> Descriptions;  // opened at the first record needing it
  FileHeaderRecord Record;
  std::array<unsigned char, kDescriptionBlockSize> Block{};
  std::string Name;
  std::string Uploader;
  std::string FileLine;
  std::string DescriptionLine;
};

void WriteTo(ListFile& list, std::string_view line) { CheckOk(list.WriteLine(line), "WriteList"); }

// A text[room] field of the record into `out`, reusing its storage.
void TakeText(const FileHeaderRecord& record, std::size_t offset, std::size_t room,
              std::string& out) {
  out.assign(BoundedTextView(record.Bytes.data(), offset, room));
}

bool PasswordIsBlank(const FileHeaderRecord& record) {
  return IsBlank(OpenTextView(record.Bytes.data(), record.Bytes.size(), offsets::kHeaderPassword));
}

// Appends `text` right-justified to `width` columns; a longer text is whole.
void AppendRightJustified(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

void AppendNumberField(std::string& out, std::int64_t n, std::size_t width,
                       std::string_view suffix = {}) {
  char digits[32];
  auto result = std::to_chars(digits, digits + 24, n);
  std::size_t length = static_cast<std::size_t>(result.ptr - digits);
  for (char c : suffix) digits[length++] = c;
  AppendRightJustified(out, std::string_view(digits, length), width);
}

// The date of a packed stamp as day-month-year, the year modulo 100.
void AppendDate(std::string& out, std::uint32_t stamp) {
  const std::uint32_t date = stamp >> 16;
  std::string_view parts[3];
  char buffers[3][4];
  const std::uint32_t values[3] = {date & 0x1F, (date >> 5) & 0x0F, ((date >> 9) + 1980) % 100};
  std::size_t width = 2;  // the two dashes
  for (int i = 0; i < 3; ++i) {
    auto result = std::to_chars(buffers[i], buffers[i] + sizeof buffers[i], values[i]);
    parts[i] = std::string_view(buffers[i], static_cast<std::size_t>(result.ptr - buffers[i]));
    width += parts[i].size();
  }
  if (width < 9) out.append(9 - width, ' ');
  out.append(parts[0]);
  out.push_back('-');
  out.append(parts[1]);
  out.push_back('-');
  out.append(parts[2]);
}

void ComposeFileLine(AreaWork& work, bool is_new) {
  const FileHeaderRecord& record = work.Record;
  std::string& line = work.FileLine;
  line.clear();
  line.append(work.Name);
  if (line.size() < 12) line.append(12 - line.size(), ' ');
  AppendNumberField(line, Kilobytes(FileSize(record)), 6, "k");
  AppendDate(line, FileStamp(record));
  line.append(is_new ? " *" : "  ");
  line.append(" [");
  const std::uint16_t downloads = FileTimesDownloaded(record);
  if (downloads < 100) line.push_back('0');
  if (downloads < 10) line.push_back('0');
  AppendNumberText(line, downloads);
  line.push_back(']');

  const std::uint8_t attributes = FileAttributes(record);
  if (attributes & kFileNoRatio) {
    line.append("  No Ratio");
  } else if ((attributes & kFileFree) || (work.AreaAttributes & kAreaAllFree)) {
    line.append("  Free");
  } else {
    const std::uint16_t cost = FileCost(record) != 0 ? FileCost(record) : work.DefaultCost;
    if (cost > 0) {
      line.append("  Cost: ");
      AppendNumberText(line, cost);
    }
  }
  if (!PasswordIsBlank(record)) line.append("  PW");
  if (attributes & kFileUnavailable) line.append("  UNAVAIL");
  if (work.Input.Settings.ShowUploader) {
    TakeText(record, offsets::kHeaderUploader, 35, work.Uploader);
    if (!IsBlank(work.Uploader) && !IsIgnored(work.Input.Settings.IgnoreList, work.Uploader)) {
      line.append("  Uploader: ");
      line.append(work.Uploader);
    }
  }
  if (line.size() > kLineMax) line.resize(kLineMax);
}

void WriteDescriptionLine(AreaWork& work, std::string_view line, bool is_new) {
  WriteTo(*work.Lists.AllFilesList, line);
  if (is_new) WriteTo(*work.Lists.NewFilesList, line);
}

// The record's description lines and the empty line after them. Without a
// description file the record has neither, and the next record tries again.
void WriteDescription(AreaWork& work, bool is_new) {
  if (!work.Descriptions) {
    const std::string path = DescriptionPath(work.Input.Bbs.FileBaseDir, work.AreaNumber);
    Opened<ByteFile> opened = work.Host.OpenByteFile(path);
    if (!opened.File) {
      WarnUnreadable(work.Host, opened.Error, path, "its descriptions are left out");
      return;
    }
    RefuseListOver(work.Lists, opened.File->Identity(), path);
    work.Descriptions = std::move(opened.File);
  }
  ByteFile& file = *work.Descriptions;
  CheckOk(file.Seek(FileDescriptionOffset(work.Record)), "SeekDescription");

  // Bytes below 28 other than the line feed are dropped (CR and tab among
  // them); a line feed ends a line, a 0 the line and the description. Text
  // after the last line end of a file without a final 0 is not written.
  std::string& line = work.DescriptionLine;
  line.clear();
  bool ended = false;
  while (!ended) {
    std::size_t got = 0;
    CheckOk(file.Read(work.Block.data(), work.Block.size(), &got), "ReadDescription");
    const unsigned char* bytes = work.Block.data();
    for (std::size_t i = 0; i < got;) {
      // Text comes in runs; take each run at once, as far as the line has room.
      const std::size_t run_start = i;
      while (i < got && bytes[i] >= 28) ++i;
      const std::size_t room = kLineMax - line.size();
      line.append(reinterpret_cast<const char*>(bytes + run_start),
                  std::min(i - run_start, room));
      if (i == got) break;
      const unsigned char byte = bytes[i++];
      if (byte == 10 || byte == 0) {
        WriteDescriptionLine(work, line, is_new);
        NoteDescriptionLine(work.Lists, line);
        line.clear();
        if (byte == 0) {
          ended = true;
          break;
        }
      }
    }
    if (got < work.Block.size()) ended = true;
  }
  WriteDescriptionLine(work, {}, is_new);
}

// A file counts once in the area's totals and once in the run's.
void CountFile(ListingCursor& cursor, ListKind kind, std::int32_t size) {
  for (auto* totals : {&cursor.AreaTotals, &cursor.RunTotals}) {
    ListTotals& list = (*totals)[Index(kind)];
    list.Files += 1;
    list.Bytes += size;
  }
}

void ListRecord(AreaWork& work) {
  ListingCursor& cursor = work.Cursor;
  OutputLists& lists = work.Lists;
  FileHeaderRecord& record = work.Record;
  TakeText(record, offsets::kHeaderName, 12, work.Name);
  UpperCase(work.Name);

  cursor.SpinnerStep = static_cast<std::uint8_t>(cursor.SpinnerStep % 4 + 1);
  work.Host.console().ShowSpinner("\\|/-"[cursor.SpinnerStep - 1]);
  if (cursor.SpinnerStep == 4) cursor.SpinnerStep = 0;

  if (FileAttributes(record) & kFileNeverListed) return;

  const std::uint32_t cutoff = work.Input.CutoffStamp;
  const bool is_new = FileOtherStamp(record) >= cutoff || FileStamp(record) >= cutoff;
  const std::int32_t size = FileSize(record);
  CountFile(cursor, ListKind::AllFiles, size);
  NoteRecord(lists, {record, work.Name, is_new});

  if (!IsBlank(work.Name)) {
    ComposeFileLine(work, is_new);
    WriteTo(*lists.AllFilesList, work.FileLine);
    if (is_new) {
      if (cursor.AreaHeaderPending) {
        cursor.AreaHeaderPending = false;
        CopyTemplate(work.Host, work.Input, cursor, "AHEADER.TXT",
                     {{*lists.NewFilesList, ListKind::NewFiles}}, TemplateScope::Area);
      }
      WriteTo(*lists.NewFilesList, work.FileLine);
      CountFile(cursor, ListKind::NewFiles, size);
    }
  }
  WriteDescription(work, is_new);
}

}  // namespace

void ProcessArea(Host& host, const ListingInput& input, ListingCursor& cursor,
                 OutputLists& lists) {
  const BbsData& bbs = input.Bbs;
  AreaCursor& area = cursor.Area;
  // The run makes every area CurrentArea through its AreaList entry; without
  // one there is no area number and nothing to list.
  if (!area.CurrentAreaEntry || *area.CurrentAreaEntry >= bbs.AreaList.size()) return;

  cursor.AreaTotals = {};
  cursor.AreaHeaderPending = true;
  if (auto group = GroupOf(bbs.GroupList, area.CurrentArea)) area.CurrentGroup = *group;
  area.CurrentAreaNumber = bbs.AreaList[*area.CurrentAreaEntry].AreaNumber;

  const std::string header_path = HeaderPath(bbs.FileBaseDir, area.CurrentAreaNumber);
  Opened<RecordFile> opened = host.OpenRecordFile(header_path, kFileHeaderRecordSize);
  if (!opened.File) {
    // An area without a readable header file is passed over.
    WarnUnreadable(host, opened.Error, header_path, "the area is passed over");
    return;
  }
  RecordFile& headers = *opened.File;
  RefuseListOver(lists, headers.Identity(), header_path);

  CopyTemplate(host, input, cursor, "AHEADER.TXT", {{*lists.AllFilesList, ListKind::AllFiles}},
               TemplateScope::Area);
  host.console().ShowProgress(AreaName(area.CurrentArea));
  NoteArea(lists,
           {area.CurrentAreaNumber, area.CurrentArea, GroupOf(bbs.GroupList, area.CurrentArea)});

  AreaWork work(host, input, cursor, lists);
  work.AreaNumber = area.CurrentAreaNumber;
  work.AreaAttributes = AreaAttributes(area.CurrentArea);
  work.DefaultCost = AreaDefaultCost(area.CurrentArea);
  work.FileLine.reserve(kLineMax);
  work.DescriptionLine.reserve(kLineMax);
  while (headers.BytesRemain()) {
    host.CheckBreak();
    CheckOk(headers.ReadRecord(work.Record.Bytes.data()), "ReadHeader");
    ListRecord(work);
  }

  if (work.Descriptions) CheckOk(work.Descriptions->Close(), "CloseDescription");
  CheckOk(headers.Close(), "CloseHeader");

  if (!cursor.AreaHeaderPending) {
    ++cursor.NewAreaCount;
    CopyTemplate(host, input, cursor, "AFOOTER.TXT", {{*lists.NewFilesList, ListKind::NewFiles}},
                 TemplateScope::Area);
  }
  CopyTemplate(host, input, cursor, "AFOOTER.TXT", {{*lists.AllFilesList, ListKind::AllFiles}},
               TemplateScope::Area);
  NoteAreaEnd(lists);
}

void ListEveryArea(Host& host, const ListingInput& input, ListingCursor& cursor,
                   OutputLists& lists) {
  const std::vector<AreaEntry>& areas = input.Bbs.AreaList;
  for (std::size_t index = 0; index < areas.size(); ++index) {
    cursor.Area.CurrentArea = areas[index].Record;
    cursor.Area.CurrentAreaEntry = index;
    ProcessArea(host, input, cursor, lists);
  }
}

}  // namespace parvel
