// Fuzz target: the record decoders and the listing of one area, whose
// header file FDB<n>.HDR and description file FDB<n>.TXT come from the input.
//
// Pieces (fuzz_input.h):
//   0  numbers: option bits (1 hides uploaders, 2 fills the header file up
//      to whole records), the new-file cutoff, the area number, and the
//      description offset of the splitter check
//   1  the FILES.RA record of the area
//   2  FDB<n>.HDR
//   3  FDB<n>.TXT
//   4  uploader names to ignore, one a line
//   5  a record decoded as a CONFIG.RA and as an FGROUPS.RA record
//
// Every decoder runs on an exact heap copy of each record, so a text read
// past its record is a sanitizer report. The area is listed through the
// stand-in host: it ends normally, or with error 100 at ReadHeader exactly
// when the header file ends inside a record; every list line stays within a
// line, and the new-files list is the all-files list less the old files.
// Then one record points into the description file, and its lines must be
// what a plain byte-by-byte reading of the description rule gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/bbs_data.h"
#include "core/limits.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "fuzz_input.h"
#include "lists/area_listing.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"
#include "settings/ignore_list.h"
#include "settings/list_settings.h"
#include "support/fake_host.h"

namespace parvel::fuzz {
namespace {

constexpr std::uint8_t kHideUploaders = 1;
constexpr std::uint8_t kWholeHeaderRecords = 2;
constexpr std::string_view kFileBaseDir = "FILES\\";

// A text decoded from a record at `offset` ends inside the record.
void CheckText(const std::string& text, std::size_t record_size, std::size_t offset) {
  Require(offset + 1 + text.size() <= record_size, "a decoded text stays inside its record");
}

void DecodeConfig(const BbsConfigRecord& r) {
  CheckText(BbsName(r), kBbsConfigRecordSize, offsets::kConfigBbsName);
  CheckText(SysopName(r), kBbsConfigRecordSize, offsets::kConfigSysopName);
  CheckText(FileBasePath(r), kBbsConfigRecordSize, offsets::kConfigFileBasePath);
}

void DecodeGroup(const FileGroupRecord& r) {
  Require(GroupName(r).size() <= 40, "a group name holds at most 40 bytes");
  GroupSecurity(r);
  GroupFlags(r);
  GroupNotFlags(r);
}

void DecodeArea(const FileAreaRecord& r) {
  Require(AreaName(r).size() <= 40, "an area name holds at most 40 bytes");
  AreaAttributes(r);
  AreaGroup(r);
  AreaDefaultCost(r);
  AreaSecurity(r);
  AreaFlags(r);
  AreaNotFlags(r);
}

void DecodeHeader(const FileHeaderRecord& r) {
  Require(FileName(r).size() <= 12, "a file name holds at most 12 bytes");
  Require(FileUploader(r).size() <= 35, "an uploader holds at most 35 bytes");
  CheckText(FilePassword(r), kFileHeaderRecordSize, offsets::kHeaderPassword);
  FileSize(r);
  FileOtherStamp(r);
  FileStamp(r);
  FileTimesDownloaded(r);
  FileAttributes(r);
  FileCost(r);
  FileDescriptionOffset(r);
}

// Each record alone on the heap, where a read past it is seen.
template <class Record>
void OnTheHeap(const Record& record, void (*decode)(const Record&)) {
  const auto copy = std::make_unique<Record>(record);
  decode(*copy);
}

void DecodeEveryRecord(const Pieces& pieces, std::string_view headers) {
  OnTheHeap(RecordOf<BbsConfigRecord>(PieceAt(pieces, 5)), DecodeConfig);
  OnTheHeap(RecordOf<FileGroupRecord>(PieceAt(pieces, 5)), DecodeGroup);
  OnTheHeap(RecordOf<FileAreaRecord>(PieceAt(pieces, 1)), DecodeArea);
  for (const FileHeaderRecord& record : RecordsOf<FileHeaderRecord>(headers)) {
    OnTheHeap(record, DecodeHeader);
  }
}

// One area over the stand-in host, and its two lists when it ends normally.
struct AreaRun {
  testing::FakeHost Host;
  BbsData Bbs;
  ListSettings Settings;
  ListingCursor Cursor;
  std::unique_ptr<ListFile> AllFilesFile;
  std::unique_ptr<ListFile> NewFilesFile;
  OutputSet Lists;
  std::string AllFiles;
  std::string NewFiles;
};

void SetUpArea(AreaRun& run, const FileAreaRecord& area, std::uint16_t number,
               std::string_view headers, std::string_view descriptions) {
  run.Bbs.FileBaseDir = kFileBaseDir;
  run.Bbs.AreaList.push_back(MakeAreaEntry(area, number));
  run.Host.AddFile(HeaderPath(run.Bbs.FileBaseDir, number), std::string(headers));
  run.Host.AddFile(DescriptionPath(run.Bbs.FileBaseDir, number), std::string(descriptions));
  run.Cursor.Area.CurrentArea = area;
  run.Cursor.Area.CurrentAreaEntry = 0;
  run.AllFilesFile = run.Host.CreateListFile("ALLFILES.LST").File;
  run.NewFilesFile = run.Host.CreateListFile("NEWFILES.LST").File;
  run.Lists.Views[0].AllFilesList = run.AllFilesFile.get();
  run.Lists.Views[0].NewFilesList = run.NewFilesFile.get();
}

void ListTheArea(AreaRun& run, std::uint32_t cutoff) {
  const ListingInput input{run.Settings, run.Bbs, "", cutoff};
  ProcessArea(run.Host, input, run.Cursor, run.Lists);
  Require(run.Lists.Views[0].AllFilesList->Commit() == 0 &&
              run.Lists.Views[0].NewFilesList->Commit() == 0,
          "the stand-in host commits");
  run.AllFiles = run.Host.FileBytes("ALLFILES.LST");
  run.NewFiles = run.Host.FileBytes("NEWFILES.LST");
}

bool IsSubsequence(const std::vector<std::string>& fewer, const std::vector<std::string>& all) {
  std::size_t at = 0;
  for (const std::string& line : all) {
    if (at < fewer.size() && fewer[at] == line) ++at;
  }
  return at == fewer.size();
}

void ListFuzzedArea(const Pieces& pieces, std::uint8_t options, std::uint32_t cutoff,
                    std::uint16_t number, std::string_view headers) {
  AreaRun run;
  SetUpArea(run, RecordOf<FileAreaRecord>(PieceAt(pieces, 1)), number, headers,
            PieceAt(pieces, 3));
  run.Settings.ShowUploader = (options & kHideUploaders) == 0;
  std::string_view names = PieceAt(pieces, 4);
  while (!names.empty()) {
    const std::size_t end = names.find('\n');
    InsertIgnored(run.Settings.IgnoreList, UpperCaseCopy(names.substr(0, end)));
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
  }

  const bool damaged = headers.size() % kFileHeaderRecordSize != 0;
  try {
    ListTheArea(run, cutoff);
  } catch (const RunTimeErrorEnd& end) {
    Require(damaged && end.Number == 100 && end.Location == "ReadHeader",
            "only a header file that ends inside a record ends the area early");
    return;
  }
  Require(!damaged, "a header file that ends inside a record ends with error 100");

  const std::vector<std::string> all_lines = ListLines(run.AllFiles);
  const std::vector<std::string> new_lines = ListLines(run.NewFiles);
  for (const std::string& line : all_lines) {
    Require(line.size() <= kLineMax, "a list line stays within 255 bytes");
  }
  Require(IsSubsequence(new_lines, all_lines),
          "the new-files list holds the all-files list's lines of the new files");
}

// The description rule read one byte at a time: bytes below 28 other than
// the line feed are dropped; a line feed ends a line, a 0 the line and the
// description; the text after the last line end of a file without a final
// 0 is lost; a line keeps its first 255 bytes; an empty line follows.
std::string DescriptionAsListed(std::string_view descriptions, std::size_t offset) {
  std::string listed;
  std::string line;
  for (std::size_t i = offset; i < descriptions.size(); ++i) {
    const auto byte = static_cast<unsigned char>(descriptions[i]);
    if (byte == 10 || byte == 0) {
      listed += line + "\r\n";
      line.clear();
      if (byte == 0) break;
    } else if (byte >= 28 && line.size() < kLineMax) {
      line.push_back(static_cast<char>(byte));
    }
  }
  return listed + "\r\n";
}

// One record without a name, new, pointing at `offset`: the lists hold its
// description alone.
void CheckDescription(std::string_view descriptions, std::uint32_t chosen_offset) {
  const std::uint32_t offset =
      chosen_offset % static_cast<std::uint32_t>(descriptions.size() + 2);
  FileHeaderRecord header;
  for (std::size_t i = 0; i < 4; ++i) {
    header.Bytes[offsets::kHeaderDescriptionOffset + i] =
        static_cast<unsigned char>(offset >> (8 * i));
  }
  const std::string header_bytes(header.Bytes.begin(), header.Bytes.end());

  AreaRun run;
  SetUpArea(run, FileAreaRecord{}, 1, header_bytes, descriptions);
  ListTheArea(run, 0);
  const std::string expected = DescriptionAsListed(descriptions, offset);
  Require(run.AllFiles == expected, "the all-files list holds the description as read");
  Require(run.NewFiles == expected, "the new-files list holds the description as read");
}

void FuzzRecords(const Pieces& pieces) {
  NumberReader numbers{PieceAt(pieces, 0)};
  const std::uint8_t options = TakeU8(numbers);
  const std::uint32_t cutoff = TakeU32(numbers);
  const std::uint16_t number = TakeU16(numbers);
  const std::uint32_t description_offset = TakeU32(numbers);
  const std::string headers = (options & kWholeHeaderRecords) != 0
                                  ? WholeRecords(PieceAt(pieces, 2), kFileHeaderRecordSize)
                                  : std::string(PieceAt(pieces, 2));

  DecodeEveryRecord(pieces, headers);
  ListFuzzedArea(pieces, options, cutoff, number, headers);
  CheckDescription(PieceAt(pieces, 3), description_offset);
}

}  // namespace
}  // namespace parvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parvel::fuzz::FuzzRecords(parvel::fuzz::SplitPieces(data, size));
  return 0;
}
