/*
 * Turns a BbsPlan into the byte images of its files and writes them to the host. The Encode
 * functions fill fixed-size records through the Put helpers, and AreaFilesEncoder ties the headers
 * of an area to its descriptions by offset. BuildBbsFiles gathers everything in memory, keyed by
 * DOS path. WriteBbs then asks a FilePlacer where each key belongs and writes the files one by
 * one; a caller with a large base can use the encoder and the open and close functions directly
 * instead.
 */
#include "mkbbs/bbs_writer.h"

#include <algorithm>
#include <cstdlib>

#include "core/limits.h"
#include "core/text_ops.h"

namespace parvel::mkbbs {

namespace {

// Rooms of the texts as the writer fills them. The CONFIG.RA texts have no
// room of their own to this system; the writer keeps each clear of the next
// field it knows of.
constexpr std::size_t kBbsNameRoom = offsets::kConfigSysopName - offsets::kConfigBbsName - 1;
// 255 is the most a one-byte length can state.
constexpr std::size_t kConfigTextRoom = 255;
constexpr std::size_t kNameRoom = 40;
constexpr std::size_t kFileNameRoom = 12;
constexpr std::size_t kUploaderRoom = 35;
// The distance to the next field, less one for the length byte.
constexpr std::size_t kPasswordRoom = offsets::kHeaderCost - offsets::kHeaderPassword - 1;

// The low byte goes first whatever the byte order of the host: 0x1234 is stored as 34 12.
void PutU16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// Stores a length byte and then the characters, so "ABC" becomes 03 41 42 43. A value longer than
// `room` is cut without an error, and the bytes after a shorter one keep what the record held. The
// field takes up to `room` + 1 bytes from `offset`.
void PutText(unsigned char* record, std::size_t offset, std::size_t room, const std::string& value) {
  std::size_t length = std::min(value.size(), room);
  record[offset] = static_cast<unsigned char>(length);
  std::copy_n(value.data(), length, record + offset + 1);
}

void PutFlags(unsigned char* p, const FlagSet& flags) { std::copy(flags.begin(), flags.end(), p); }

constexpr std::size_t kHighestAreaNumber = 65535;

}  // namespace

// The date fills the high half and the time the low half, so a later stamp is also a larger
// number. 1995-06-15 12:30:45 gives the date (15 << 9) | (6 << 5) | 15 = 0x1ECF and the time (12
// << 11) | (30 << 5) | 22 = 0x63D6, together 0x1ECF63D6. Seconds are halved, so an odd one is
// lost. Fields other than the year are masked, not clamped, which keeps them from spilling into
// their neighbours.
std::uint32_t PackStamp(const DosDateTime& when) {
  // Seven bits of year: 1980 to 2107; anything outside is pinned to the ends.
  unsigned year = std::clamp<unsigned>(when.Year, 1980, 2107) - 1980;
  std::uint32_t date = (year << 9) | ((when.Month & 0x0Fu) << 5) | (when.Day & 0x1Fu);
  std::uint32_t time =
      ((when.Hour & 0x1Fu) << 11) | ((when.Minute & 0x3Fu) << 5) | ((when.Second / 2u) & 0x1Fu);
  return (date << 16) | time;
}

BbsConfigRecord EncodeConfig(const BbsPlan& bbs) {
  BbsConfigRecord r;
  PutText(r.Bytes.data(), offsets::kConfigBbsName, kBbsNameRoom, bbs.BbsName);
  PutText(r.Bytes.data(), offsets::kConfigSysopName, kConfigTextRoom, bbs.SysopName);
  PutText(r.Bytes.data(), offsets::kConfigFileBasePath, kConfigTextRoom, bbs.FileBasePath);
  return r;
}

FileGroupRecord EncodeGroup(const GroupPlan& group) {
  FileGroupRecord r;
  PutText(r.Bytes.data(), offsets::kGroupName, kNameRoom, group.Name);
  PutU16(&r.Bytes[offsets::kGroupSecurity], group.Security);
  PutFlags(&r.Bytes[offsets::kGroupFlags], group.Flags);
  PutFlags(&r.Bytes[offsets::kGroupNotFlags], group.NotFlags);
  return r;
}

FileAreaRecord EncodeArea(const AreaPlan& area) {
  FileAreaRecord r;
  PutText(r.Bytes.data(), offsets::kAreaName, kNameRoom, area.Name);
  r.Bytes[offsets::kAreaAttributes] = area.Attributes;
  PutU16(&r.Bytes[offsets::kAreaGroup], area.Group);
  PutU16(&r.Bytes[offsets::kAreaDefaultCost], area.DefaultCost);
  PutU16(&r.Bytes[offsets::kAreaSecurity], area.Security);
  PutFlags(&r.Bytes[offsets::kAreaFlags], area.Flags);
  PutFlags(&r.Bytes[offsets::kAreaNotFlags], area.NotFlags);
  return r;
}

FileHeaderRecord EncodeHeader(const FilePlan& file, std::uint32_t description_offset) {
  FileHeaderRecord r;
  PutText(r.Bytes.data(), offsets::kHeaderName, kFileNameRoom, file.Name);
  // A negative size keeps its two's complement bits: -1 is stored as FF FF FF FF.
  PutU32(&r.Bytes[offsets::kHeaderSize], static_cast<std::uint32_t>(file.Size));
  PutText(r.Bytes.data(), offsets::kHeaderUploader, kUploaderRoom, file.Uploader);
  PutU32(&r.Bytes[offsets::kHeaderOtherStamp], PackStamp(file.OtherDate));
  PutU32(&r.Bytes[offsets::kHeaderFileStamp], PackStamp(file.FileDate));
  PutU16(&r.Bytes[offsets::kHeaderTimesDownloaded], file.TimesDownloaded);
  r.Bytes[offsets::kHeaderAttributes] = file.Attributes;
  PutText(r.Bytes.data(), offsets::kHeaderPassword, kPasswordRoom, file.Password);
  PutU16(&r.Bytes[offsets::kHeaderCost], file.Cost);
  PutU32(&r.Bytes[offsets::kHeaderDescriptionOffset], description_offset);
  return r;
}

std::string FileBaseDirOf(const BbsPlan& bbs) {
  std::string dir;
  AssignBounded(dir, bbs.FileBasePath, kPathMax);
  EnsureTrailingBackslash(dir);
  return dir;
}

void AreaFilesEncoder::Add(const FilePlan& file, std::string& header_bytes,
                           std::string& description_bytes) {
  // The offset is taken before the description is counted. After "abc" at 0 with its final zero,
  // the next description starts at 4; with NoFinalZero it starts at 3. An override changes only
  // what the header says, as the description is still appended and counted.
  const std::uint32_t offset = file.HasOffsetOverride
                                   ? file.OffsetOverride
                                   : static_cast<std::uint32_t>(description_length_);
  description_bytes += file.Description;
  // The length is counted here and not read from `description_bytes`, so a caller may write out
  // and clear that string between calls.
  description_length_ += file.Description.size();
  if (!file.NoFinalZero) {
    description_bytes.push_back('\0');
    ++description_length_;
  }
  // BytesOf only views the temporary record, which lives until the end of this statement; the
  // append copies the bytes in time.
  header_bytes += BytesOf(EncodeHeader(file, offset));
}

namespace {

std::map<std::string, std::string> BuildBbsHomeFiles(const BbsPlan& bbs) {
  std::map<std::string, std::string> files;
  files["CONFIG.RA"] = BytesOf(EncodeConfig(bbs));
  // A plan without groups or areas still yields these files, empty. References into a map stay
  // valid when further keys are added.
  std::string& groups = files["FGROUPS.RA"];
  groups.reserve(bbs.Groups.size() * kFileGroupRecordSize);
  for (const GroupPlan& group : bbs.Groups) groups += BytesOf(EncodeGroup(group));
  std::string& areas = files["FILES.RA"];
  areas.reserve(bbs.Areas.size() * kFileAreaRecordSize);
  for (const AreaPlan& area : bbs.Areas) areas += BytesOf(EncodeArea(area));
  return files;
}

}  // namespace

std::map<std::string, std::string> BuildBbsFiles(const BbsPlan& bbs) {
  std::map<std::string, std::string> files = BuildBbsHomeFiles(bbs);
  std::string base = FileBaseDirOf(bbs);
  // Area numbers are 16 bits wide: an area beyond 65535 has no files of its own.
  std::size_t numbered = std::min(bbs.Areas.size(), kHighestAreaNumber);
  for (std::size_t index = 0; index < numbered; ++index) {
    const AreaPlan& area = bbs.Areas[index];
    // Areas are numbered by their position from 1, so leaving one out of the plan renumbers those
    // after it.
    auto number = static_cast<std::uint16_t>(index + 1);
    std::string header_bytes, description_bytes;
    header_bytes.reserve(area.Files.size() * kFileHeaderRecordSize);
    // Offsets count from the start of one area's description file, so each area needs a fresh
    // encoder.
    AreaFilesEncoder encoder;
    for (const FilePlan& file : area.Files) encoder.Add(file, header_bytes, description_bytes);
    if (area.WriteHeader) files[HeaderPath(base, number)] = std::move(header_bytes);
    if (area.WriteDescriptions) files[DescriptionPath(base, number)] = std::move(description_bytes);
  }
  return files;
}

// An unset variable and an empty one both come back as an empty string. The copy gives getenv the
// terminating zero that a string_view need not have.
std::string ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

bool OpenBbsFile(FilePlacer& placer, const std::string& key, BbsFileOutput* file,
                 std::string* error) {
  if (!placer.Place(key, &file->Path, error)) return false;
  file->Stream.open(file->Path, std::ios::binary | std::ios::trunc);
  if (!file->Stream) {
    if (error) *error = "cannot write " + file->Path;
    return false;
  }
  return true;
}

bool CloseBbsFile(BbsFileOutput* file, std::string* error) {
  file->Stream.close();
  // The stream buffers, so a full disk may show only at the close. An earlier failed write has
  // left its mark on the stream too, which lets this one test cover both.
  if (!file->Stream) {
    if (error) *error = "cannot write " + file->Path;
    return false;
  }
  return true;
}

bool WriteBbsFile(FilePlacer& placer, const std::string& key, std::string_view bytes,
                  std::string* error) {
  BbsFileOutput file;
  if (!OpenBbsFile(placer, key, &file, error)) return false;
  // The result of the write is not tested here because CloseBbsFile reports it.
  file.Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return CloseBbsFile(&file, error);
}

bool WriteBbs(const BbsPlan& bbs, const std::string& directory, std::string* error,
              const EnvironmentReader& environment) {
  const std::map<std::string, std::string> files = BuildBbsFiles(bbs);
  FilePlacer placer(directory, environment);
  // A drive without a directory is found before anything is written.
  std::string host_path;
  for (const auto& entry : files) {
    if (!placer.HostPath(entry.first, &host_path, error)) return false;
  }
  // The first failure ends the run, and files already written stay where they are.
  for (const auto& [key, bytes] : files) {
    if (!WriteBbsFile(placer, key, bytes, error)) return false;
  }
  return true;
}

}  // namespace parvel::mkbbs
