#include "lists/area_listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbs/area_selection.h"
#include "core/byte_scan.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "host/ascii_case.h"
#include "host/cache_prefetch.h"
#include "lists/file_decision.h"
#include "lists/file_notes.h"
#include "lists/list_line.h"
#include "lists/read_ahead.h"
#include "lists/template_expansion.h"

namespace parvel {

namespace {

// How much of a description file one read shows; the host's view may hold
// less, and the description goes on in the next one.
constexpr std::size_t kDescriptionReadSize = 64 * 1024;
// The columns of a file line: the name, the size and the date.
constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kSizeColumns = 6;
constexpr std::size_t kDateColumns = 9;
// Description bytes below this value are control bytes.
constexpr unsigned char kFirstTextByte = 28;
// How often the listing looks for a break and lets the progress row be
// refreshed: every 61 records, or sooner where their descriptions are
// long, 4 KB of description counting as a record. Either takes well
// under a millisecond. 61 is no multiple of the spinner's 4 characters, so
// that successive refreshes on a large area show it turn.
constexpr std::int32_t kRecordWeight = 4096;
constexpr std::int32_t kPollInterval = 61 * kRecordWeight;

// One caller view in the area in hand: what it reads, where it stands,
// what it writes, its file line and whether the record in hand is new in it.
struct Lane {
  const ListingInput* Input = nullptr;
  ListingCursor* Cursor = nullptr;
  ViewLists* Lists = nullptr;
  ListLine FileLine;
  bool IsNew = false;
};

// The views that list the area in hand. One view, the run of one settings
// file, is a span of fixed extent, so that its loops are no loops.
using OneLane = std::span<Lane* const, 1>;
using SeveralLanes = std::span<Lane* const>;

// Everything one area needs while its records are read, once for every
// view that lists it (`lanes`, which the functions below take beside it).
// Lines are composed in place, so a large area costs no allocation and no
// clearing per file.
struct AreaWork {
  AreaWork(parvel::Host& host, const OutputSet& outputs, const std::string& file_base_dir,
           std::uint8_t& spinner_step)
      : Host(host), Screen(host.console()), Outputs(outputs), FileBaseDir(file_base_dir),
        SpinnerStep(spinner_step) {}
  parvel::Host& Host;
  Console& Screen;
  const OutputSet& Outputs;  // every view's, which no file read may be
  const std::string& FileBaseDir;
  // The spinner turns once a record read, whichever views list it.
  std::uint8_t& SpinnerStep;
  std::uint16_t AreaNumber = 0;
  std::uint8_t AreaAttributes = 0;
  std::uint16_t DefaultCost = 0;
  std::unique_ptr<ByteFile> Descriptions;  // opened at the first record needing it
  // The record in hand, where the header file shows it, or in Room where
  // the file could not (RecordFile::ReadRecordInPlace).
  FileHeaderRecord Room;
  const FileHeaderRecord* Shown = &Room;
  // The record's name, upper-cased, and its column padded with spaces.
  std::array<char, kNameColumns> NameBytes;
  ListLine DescriptionLine;
  // What is left of the work until the next poll (kPollInterval).
  std::int32_t UntilPoll = kPollInterval;
};

// Counts `weight` of work (a record, or bytes of a description) towards the
// next poll, and polls when it is due: a pending break ends the listing,
// and the progress row shows the spinner as the last record turned it.
inline void CountWork(AreaWork& work, std::int32_t weight) {
  work.UntilPoll -= weight;
  if (work.UntilPoll <= 0) [[unlikely]] {
    work.UntilPoll = kPollInterval;
    work.Screen.RefreshProgress();
  }
}

// Inline, as the list's own writing of a line that fits is: a call would
// cost as much as the writing.
[[gnu::always_inline]] inline void WriteTo(ListFile& list, std::string_view line) {
  CheckOk(list.WriteLine(line), list, "WriteList");
}

// A file line is put together by writers that each put a text at `at` and
// return its end. The longest line they can make (a 12-byte name, a size
// of nine columns, the date, the new mark, 5 digits of downloads, the cost,
// "PW", "UNAVAIL" and a 35-byte uploader) fits a line of a list whole, with
// room for the fixed-size copies of the name and the uploader.
constexpr std::size_t kFileLineMax = 12 + 9 + 9 + 4 + 5 + 1 + 13 + 4 + 9 + 12 + 35;
static_assert(kFileLineMax <= kLineMax);

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// One or two digits of a value below 100.
char* PutSmallNumber(char* at, std::uint32_t value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  std::memcpy(at, kDigitPairs + 2 * value, 2);
  return at + 2;
}

// The decimal digits of `n` ("-" first when negative).
char* PutNumber(char* at, std::int64_t n) {
  char digits[24];
  const std::size_t length = DecimalDigits(n, digits + sizeof digits);
  return Put(at, std::string_view(digits + sizeof digits - length, length));
}

// The digits of `n` and "k", right-justified to six columns; a longer
// text is whole.
[[gnu::always_inline]] inline char* PutKilobytes(char* at, std::int64_t kilobytes) {
  if (kilobytes >= 0 && kilobytes < 100000) {
    // The common case, in a field of fixed size: spaces, then the digits
    // written backwards from the "k".
    std::memset(at, ' ', kSizeColumns);
    char* digit = at + kSizeColumns - 1;
    *digit = 'k';
    auto value = static_cast<std::uint32_t>(kilobytes);
    for (; value >= 100; value /= 100) {
      digit -= 2;
      std::memcpy(digit, kDigitPairs + 2 * (value % 100), 2);
    }
    if (value >= 10) {
      std::memcpy(digit - 2, kDigitPairs + 2 * value, 2);
    } else {
      digit[-1] = static_cast<char>('0' + value);
    }
    return at + kSizeColumns;
  }
  char digits[24];
  const std::size_t length = DecimalDigits(kilobytes, digits + sizeof digits);
  if (length + 1 < kSizeColumns) {
    std::memset(at, ' ', kSizeColumns - length - 1);
    at += kSizeColumns - length - 1;
  }
  at = Put(at, std::string_view(digits + sizeof digits - length, length));
  *at++ = 'k';
  return at;
}

// Downloads with at least three digits ("007", "042", "1234").
char* PutDownloads(char* at, std::uint16_t downloads) {
  if (downloads >= 1000) return PutNumber(at, downloads);
  at[0] = static_cast<char>('0' + downloads / 100);
  std::memcpy(at + 1, kDigitPairs + 2 * (downloads % 100), 2);
  return at + 3;
}

// The date of a packed stamp as day-month-year, the year modulo 100, each
// without leading zeros, right-justified to nine columns.
[[gnu::always_inline]] inline char* PutDate(char* at, std::uint32_t stamp) {
  const ShownDate date = ShownDateOfStamp(stamp);
  char text[8] = {};
  char* end = PutSmallNumber(text, date.Day);
  *end++ = '-';
  end = PutSmallNumber(end, date.Month);
  *end++ = '-';
  end = PutSmallNumber(end, date.Year);
  const std::size_t length = static_cast<std::size_t>(end - text);
  // Copies of fixed size: the spaces, then the text whole at its column;
  // what it puts beyond the field, the next column overwrites.
  std::memset(at, ' ', kDateColumns);
  std::memcpy(at + kDateColumns - length, text, sizeof text);
  return at + kDateColumns;
}

// Inline, as in the listing of a single view, where it is called once.
[[gnu::always_inline]] inline void ComposeFileLine(const AreaWork& work, const FileNotes& notes,
                                                   bool is_new, ListLine& line) {
  const FileHeaderRecord& record = *work.Shown;
  char* const start = line.Bytes.data();
  std::memcpy(start, work.NameBytes.data(), kNameColumns);  // padded with spaces
  char* at = start + kNameColumns;
  at = PutKilobytes(at, Kilobytes(FileSize(record)));
  at = PutDate(at, FileStamp(record));
  std::memcpy(at, is_new ? " * [" : "   [", 4);
  at += 4;
  at = PutDownloads(at, FileTimesDownloaded(record));
  *at++ = ']';

  if (notes.NoRatio) {
    at = Put(at, "  No Ratio");
  } else if (notes.Free) {
    at = Put(at, "  Free");
  } else if (notes.CostShown) {
    at = PutNumber(Put(at, "  Cost: "), notes.Cost);
  }
  if (notes.Password) at = Put(at, "  PW");
  if (notes.Unavailable) at = Put(at, "  UNAVAIL");
  if (!notes.Uploader.empty()) {
    at = Put(at, "  Uploader: ");
    // The whole room of the record's field, for a copy of fixed size.
    std::memcpy(at, notes.Uploader.data(), 35);
    at += notes.Uploader.size();
  }
  line.Size = static_cast<std::size_t>(at - start);
}

// A description line goes to every view's all-files list, and to the
// new-files list of each view that the record is new in.
template <class Lanes>
[[gnu::always_inline]] inline void WriteDescriptionLine(Lanes lanes, std::string_view line) {
  for (Lane* lane : lanes) {
    WriteTo(*lane->Lists->AllFilesList, line);
    if (lane->IsNew) WriteTo(*lane->Lists->NewFilesList, line);
  }
}

// A line of a description's text (not the empty line after it), which the
// added outputs take too. Inline, as each line of a list is written: one
// view pays no call for it.
template <class Lanes>
[[gnu::always_inline]] inline void WriteDescriptionText(Lanes lanes, std::string_view line) {
  for (Lane* lane : lanes) {
    ViewLists& lists = *lane->Lists;
    WriteTo(*lists.AllFilesList, line);
    if (lane->IsNew) WriteTo(*lists.NewFilesList, line);
    NoteDescriptionLine(lists, line);
  }
}

// The record's description lines and the empty line after them, read once
// for every view. Without a description file the record has neither, and
// the next record tries again.
template <class Lanes>
void WriteDescription(AreaWork& work, Lanes lanes) {
  if (!work.Descriptions) {
    const std::string path = DescriptionPath(work.FileBaseDir, work.AreaNumber);
    Opened<ByteFile> opened = work.Host.OpenByteFile(path);
    if (!opened.File) {
      PassOverUnopened(work.Host, opened.Error, opened.Failure, path,
                       "its descriptions are left out", "OpenDescription");
      return;
    }
    RefuseOutputOver(work.Outputs, opened.File->Identity(), path);
    work.Descriptions = std::move(opened.File);
  }
  ByteFile& file = *work.Descriptions;
  CheckOk(file.Seek(FileDescriptionOffset(*work.Shown)), file, "SeekDescription");

  // Bytes below 28 other than the line feed are dropped (CR and tab among
  // them); a line feed ends a line, a 0 the line and the description. Text
  // after the last line end of a file without a final 0 is not written.
  // A line that lies whole in one view, without a dropped byte, is written
  // from the view; the others are put together in DescriptionLine.
  ListLine& line = work.DescriptionLine;
  line.Size = 0;
  for (;;) {
    std::span<const unsigned char> view;
    CheckOk(file.ReadView(kDescriptionReadSize, &view), file, "ReadDescription");
    if (view.empty()) break;
    CountWork(work, static_cast<std::int32_t>(view.size()));
    const unsigned char* bytes = view.data();
    const std::size_t size = view.size();
    // The descriptions of the records ahead follow this one, mostly.
    PrefetchAhead(bytes, bytes + size, kPrefetchAhead, 2 * kCacheLine);
    for (std::size_t i = 0; i < size;) {
      const std::size_t stop = i + FindByteBelow(bytes + i, size - i, kFirstTextByte);
      const std::string_view run(reinterpret_cast<const char*>(bytes + i), stop - i);
      if (stop == size) {
        Append(line, run);
        break;
      }
      const unsigned char byte = bytes[stop];
      i = stop + 1;
      if (byte != 10 && byte != 0) {
        Append(line, run);  // the control byte is dropped
        continue;
      }
      if (line.Size == 0) {
        WriteDescriptionText(lanes, run.substr(0, kLineMax));
      } else {
        Append(line, run);
        WriteDescriptionText(lanes, LineText(line));
        line.Size = 0;
      }
      if (byte == 0) {
        WriteDescriptionLine(lanes, {});
        return;
      }
    }
  }
  WriteDescriptionLine(lanes, {});
}

// A file counts once in the area's totals and once in the run's.
void CountFile(ListingCursor& cursor, ListKind kind, std::int32_t size) {
  for (auto* totals : {&cursor.AreaTotals, &cursor.RunTotals}) {
    ListTotals& list = (*totals)[Index(kind)];
    list.Files += 1;
    list.Bytes += size;
  }
}

// The `length` bytes of the record's name, upper-cased, and spaces to the
// end of its column: sixteen bytes of the record at once, in two words.
[[gnu::always_inline]] inline void TakeName(const FileHeaderRecord& record, std::size_t length,
                                            std::array<char, kNameColumns>& out) {
  const unsigned char* text = record.Bytes.data() + offsets::kHeaderName + 1;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    std::uint64_t words[2];
    std::memcpy(words, text, sizeof words);
    for (std::size_t i = 0; i < 2; ++i) {
      const std::size_t kept = length > 8 * i ? std::min<std::size_t>(length - 8 * i, 8) : 0;
      const std::uint64_t mask = kept == 8 ? ~0ull : (1ull << (8 * kept)) - 1;
      words[i] = (AsciiUpper8(words[i]) & mask) | (kSpaces & ~mask);
    }
    std::memcpy(out.data(), words, kNameColumns);
  } else {
    for (std::size_t i = 0; i < kNameColumns; ++i) {
      out[i] = i < length ? AsciiUpper(static_cast<char>(text[i])) : ' ';
    }
  }
}

// The record in hand in one view: its totals, the observers, its file line.
[[gnu::always_inline]] inline void ListRecordInView(AreaWork& work, Lane& lane,
                                                    std::string_view name, bool named,
                                                    std::int32_t size) {
  const FileHeaderRecord& record = *work.Shown;
  ListingCursor& cursor = *lane.Cursor;
  ViewLists& lists = *lane.Lists;
  const ListingInput& input = *lane.Input;
  const NewBy new_by = NewByOf(record, input.CutoffStamp);
  const bool is_new = new_by != NewBy::None;
  lane.IsNew = is_new;
  CountFile(cursor, ListKind::AllFiles, size);
  const FileNotes notes =
      named ? NotesOf(record, work.AreaAttributes, work.DefaultCost, input.Settings) : FileNotes{};
  NoteRecord(lists, {record, name, new_by, notes});

  if (named) {
    ComposeFileLine(work, notes, is_new, lane.FileLine);
    WriteTo(*lists.AllFilesList, LineText(lane.FileLine));
    if (is_new) {
      if (cursor.AreaHeaderPending) {
        cursor.AreaHeaderPending = false;
        CopyAreaTemplate(work.Host, input, cursor, cursor.Templates.Header,
                         {{*lists.NewFilesList, ListKind::NewFiles}});
      }
      WriteTo(*lists.NewFilesList, LineText(lane.FileLine));
      CountFile(cursor, ListKind::NewFiles, size);
    }
  }
}

template <class Lanes>
void ListRecord(AreaWork& work, Lanes lanes) {
  const FileHeaderRecord& record = *work.Shown;
  const std::string_view name = BoundedTextView(record.Bytes.data(), offsets::kHeaderName, 12);
  TakeName(record, name.size(), work.NameBytes);
  // Kept in registers, not in the work: read back at once from the two
  // halves just stored, it would wait for them.
  const std::string_view upper_name(work.NameBytes.data(), name.size());

  std::uint8_t& step = work.SpinnerStep;
  step = static_cast<std::uint8_t>(step % 4 + 1);
  work.Screen.TurnSpinner("\\|/-"[step - 1]);
  if (step == 4) step = 0;
  CountWork(work, kRecordWeight);

  if (FileAttributes(record) & kFileNeverListed) return;

  const std::int32_t size = FileSize(record);
  const bool named = !IsBlank(upper_name);
  for (Lane* lane : lanes) ListRecordInView(work, *lane, upper_name, named, size);
  WriteDescription(work, lanes);
}

// Lists the area in hand of each lane's cursor (the same FILES.RA record in
// every lane) into each lane's lists and updates its totals; the header
// and description files are read once for all of them.
template <class Lanes>
void ProcessAreaOfLanes(Host& host, Lanes lanes, const OutputSet& outputs,
                        std::uint8_t& spinner_step) {
  for (Lane* lane : lanes) {
    ListingCursor& cursor = *lane->Cursor;
    const BbsData& bbs = lane->Input->Bbs;
    AreaCursor& area = cursor.Area;
    cursor.AreaTotals = {};
    cursor.AreaHeaderPending = true;
    if (auto group = GroupOf(bbs.GroupList, area.CurrentArea)) area.CurrentGroup = *group;
    area.CurrentAreaNumber = bbs.AreaList[*area.CurrentAreaEntry].AreaNumber;
  }
  const ListingCursor& first = *lanes.front()->Cursor;
  const BbsData& bbs = lanes.front()->Input->Bbs;
  const AreaCursor& area = first.Area;
  const ListedArea listed{area.CurrentAreaNumber, area.CurrentArea,
                          GroupOf(bbs.GroupList, area.CurrentArea)};
  const std::string header_path = HeaderPath(bbs.FileBaseDir, area.CurrentAreaNumber);
  Opened<RecordFile> opened = host.OpenRecordFile(header_path, kFileHeaderRecordSize);
  if (!opened.File) {
    // An area without a readable header file is passed over.
    PassOverUnopened(host, opened.Error, opened.Failure, header_path, "the area is passed over",
                     "OpenHeader");
    const AreaVerdict verdict = opened.Failure.Kind == FailureKind::NotThere
                                    ? AreaVerdict::NoHeaderFile
                                    : AreaVerdict::HeaderUnreadable;
    for (Lane* lane : lanes) NotePassedArea(*lane->Lists, listed, verdict);
    return;
  }
  RecordFile& headers = *opened.File;
  RefuseOutputOver(outputs, headers.Identity(), header_path);

  for (Lane* lane : lanes) {
    ListingCursor& cursor = *lane->Cursor;
    CopyAreaTemplate(host, *lane->Input, cursor, cursor.Templates.Header,
                     {{*lane->Lists->AllFilesList, ListKind::AllFiles}});
  }
  host.console().ShowProgress(AreaName(area.CurrentArea));
  for (Lane* lane : lanes) NoteArea(*lane->Lists, listed);

  AreaWork work(host, outputs, bbs.FileBaseDir, spinner_step);
  work.AreaNumber = area.CurrentAreaNumber;
  work.AreaAttributes = AreaAttributes(area.CurrentArea);
  work.DefaultCost = AreaDefaultCost(area.CurrentArea);
  while (headers.BytesRemain()) {
    CheckOk(headers.ReadRecordInPlace(work.Room, &work.Shown), headers, "ReadHeader");
    ListRecord(work, lanes);
  }

  if (work.Descriptions)
    CheckOk(work.Descriptions->Close(), *work.Descriptions, "CloseDescription");
  CheckOk(headers.Close(), headers, "CloseHeader");

  for (Lane* lane : lanes) {
    ListingCursor& cursor = *lane->Cursor;
    ViewLists& lists = *lane->Lists;
    const ListingInput& input = *lane->Input;
    if (!cursor.AreaHeaderPending) {
      ++cursor.NewAreaCount;
      CopyAreaTemplate(host, input, cursor, cursor.Templates.Footer,
                       {{*lists.NewFilesList, ListKind::NewFiles}});
    }
    CopyAreaTemplate(host, input, cursor, cursor.Templates.Footer,
                     {{*lists.AllFilesList, ListKind::AllFiles}});
    NoteAreaEnd(lists);
  }
}

// The areas that any of `views` lists, each once, in FILES.RA order.
std::vector<AreaEntry> AreasOfEveryView(std::span<const ListingView> views) {
  std::vector<AreaEntry> all;
  for (const ListingView& view : views) {
    const std::vector<AreaEntry>& areas = view.Input.Bbs.AreaList;
    std::vector<AreaEntry> merged;
    merged.reserve(all.size() + areas.size());
    auto by_number = [](const AreaEntry& a, const AreaEntry& b) {
      return a.AreaNumber < b.AreaNumber;
    };
    std::set_union(all.begin(), all.end(), areas.begin(), areas.end(), std::back_inserter(merged),
                   by_number);
    all = std::move(merged);
  }
  return all;
}

}  // namespace

void ProcessArea(Host& host, const ListingInput& input, ListingCursor& cursor, OutputSet& outputs) {
  const AreaCursor& area = cursor.Area;
  // The run makes every area CurrentArea through its AreaList entry; without
  // one there is no area number and nothing to list.
  if (!area.CurrentAreaEntry || *area.CurrentAreaEntry >= input.Bbs.AreaList.size()) return;
  Lane lane{&input, &cursor, &outputs.Views[0], {}, false};
  Lane* const lanes[] = {&lane};
  ProcessAreaOfLanes(host, OneLane(lanes), outputs, cursor.SpinnerStep);
}

void ListEveryArea(Host& host, const ListingInput& input, ListingCursor& cursor,
                   OutputSet& outputs) {
  const ListingView view{input, cursor, outputs.Views[0]};
  ListEveryAreaOfViews(host, std::span<const ListingView>(&view, 1), outputs);
}

void ListEveryAreaOfViews(Host& host, std::span<const ListingView> views,
                          const OutputSet& outputs) {
  // Every view's AreaList follows FILES.RA, so the areas of all of them,
  // each once, follow it too: that is the order the file base is read in,
  // and read ahead in. One view's is its own AreaList.
  const BbsData* areas_read = &views.front().Input.Bbs;
  BbsData all_views;
  if (views.size() > 1) {
    all_views.FileBaseDir = areas_read->FileBaseDir;
    all_views.AreaList = AreasOfEveryView(views);
    areas_read = &all_views;
  }
  std::vector<Lane> lanes(views.size());
  for (std::size_t v = 0; v < views.size(); ++v) {
    lanes[v] = {&views[v].Input, &views[v].Cursor, &views[v].Lists, {}, false};
  }
  std::vector<std::size_t> next(views.size(), 0);
  std::vector<Lane*> listing;
  listing.reserve(views.size());
  ReadAheadWindow read_ahead;
  for (std::size_t index = 0; index < areas_read->AreaList.size(); ++index) {
    ReadAheadFrom(host, *areas_read, index, read_ahead);
    const std::uint16_t number = areas_read->AreaList[index].AreaNumber;
    listing.clear();
    for (std::size_t v = 0; v < views.size(); ++v) {
      const std::vector<AreaEntry>& areas = views[v].Input.Bbs.AreaList;
      if (next[v] >= areas.size() || areas[next[v]].AreaNumber != number) continue;
      AreaCursor& cursor = views[v].Cursor.Area;
      cursor.CurrentArea = AreaRecordOf(areas[next[v]]);
      cursor.CurrentAreaEntry = next[v]++;
      listing.push_back(&lanes[v]);
    }
    std::uint8_t& spinner_step = views.front().Cursor.SpinnerStep;
    if (views.size() == 1) {
      ProcessAreaOfLanes(host, OneLane(listing.data(), 1), outputs, spinner_step);
    } else {
      ProcessAreaOfLanes(host, SeveralLanes(listing), outputs, spinner_step);
    }
  }
  for (const ListingView& view : views) CloseAreaTemplates(view.Cursor.Templates);
}

}  // namespace parvel
