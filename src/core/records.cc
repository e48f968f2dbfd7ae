/*
 * Decodes fields of the fixed-size BBS records straight from their bytes and builds the paths of
 * an area's header and description files. Texts go through a bounded or an open reader, 16-bit
 * numbers through ReadU16 and flag sets through ReadFlags, at places named in the offsets
 * namespace. MakeAreaEntry and AreaRecordOf are a pair: one packs the kept parts of an area
 * record, the other puts them back at their old offsets, so that the ordinary area decoders work
 * on the result.
 */
#include "core/records.h"

#include <algorithm>
#include <string_view>

#include "core/limits.h"
#include "core/number_text.h"

namespace parvel {

// Copies the text, so the result may outlive the record; the view it is made from may not.
std::string ReadBoundedText(const unsigned char* record, std::size_t offset, std::size_t room) {
  return std::string(BoundedTextView(record, offset, room));
}

// The room is what remains of the record after the length byte, so a wrong length cannot lead past
// the record's end.
std::string ReadOpenText(const unsigned char* record, std::size_t record_size, std::size_t offset) {
  return std::string(OpenTextView(record, record_size, offset));
}

namespace {
FlagSet ReadFlags(const unsigned char* p) { return {p[0], p[1], p[2], p[3]}; }
}  // namespace

std::string BbsName(const BbsConfigRecord& r) {
  return ReadOpenText(r.Bytes.data(), r.Bytes.size(), offsets::kConfigBbsName);
}
std::string SysopName(const BbsConfigRecord& r) {
  return ReadOpenText(r.Bytes.data(), r.Bytes.size(), offsets::kConfigSysopName);
}
std::string FileBasePath(const BbsConfigRecord& r) {
  return ReadOpenText(r.Bytes.data(), r.Bytes.size(), offsets::kConfigFileBasePath);
}

std::string GroupName(const FileGroupRecord& r) {
  return ReadBoundedText(r.Bytes.data(), offsets::kGroupName, 40);
}
std::uint16_t GroupSecurity(const FileGroupRecord& r) {
  return ReadU16(&r.Bytes[offsets::kGroupSecurity]);
}
FlagSet GroupFlags(const FileGroupRecord& r) { return ReadFlags(&r.Bytes[offsets::kGroupFlags]); }
FlagSet GroupNotFlags(const FileGroupRecord& r) {
  return ReadFlags(&r.Bytes[offsets::kGroupNotFlags]);
}

std::string AreaName(const FileAreaRecord& r) {
  return ReadBoundedText(r.Bytes.data(), offsets::kAreaName, 40);
}
std::uint8_t AreaAttributes(const FileAreaRecord& r) { return r.Bytes[offsets::kAreaAttributes]; }
// Entry layout: the head in bytes 0 to 45, the group in 46 and 47, the default cost in 48 and 49.
// AreaRecordOf mirrors it, so a change here needs the same change there.
AreaEntry MakeAreaEntry(const FileAreaRecord& record, std::uint16_t area_number) {
  // The head must reach the attributes: at offset 45 they are the last of its 46 bytes, and a
  // shorter head would lose them.
  static_assert(offsets::kAreaName < kAreaEntryHead && offsets::kAreaAttributes < kAreaEntryHead);
  AreaEntry entry;
  const unsigned char* bytes = record.Bytes.data();
  unsigned char* out = entry.Bytes.data();
  std::copy_n(bytes, kAreaEntryHead, out);
  std::copy_n(bytes + offsets::kAreaGroup, 2, out + kAreaEntryHead);
  std::copy_n(bytes + offsets::kAreaDefaultCost, 2, out + kAreaEntryHead + 2);
  entry.AreaNumber = area_number;
  return entry;
}

// AreaSecurity, AreaFlags and AreaNotFlags read 0 from the result, so it cannot serve to decide
// access.
FileAreaRecord AreaRecordOf(const AreaEntry& entry) {
  FileAreaRecord record;
  const unsigned char* bytes = entry.Bytes.data();
  unsigned char* out = record.Bytes.data();
  std::copy_n(bytes, kAreaEntryHead, out);
  std::copy_n(bytes + kAreaEntryHead, 2, out + offsets::kAreaGroup);
  std::copy_n(bytes + kAreaEntryHead + 2, 2, out + offsets::kAreaDefaultCost);
  return record;
}

std::uint16_t AreaGroup(const FileAreaRecord& r) { return ReadU16(&r.Bytes[offsets::kAreaGroup]); }
std::uint16_t AreaDefaultCost(const FileAreaRecord& r) {
  return ReadU16(&r.Bytes[offsets::kAreaDefaultCost]);
}
std::uint16_t AreaSecurity(const FileAreaRecord& r) {
  return ReadU16(&r.Bytes[offsets::kAreaSecurity]);
}
FlagSet AreaFlags(const FileAreaRecord& r) { return ReadFlags(&r.Bytes[offsets::kAreaFlags]); }
FlagSet AreaNotFlags(const FileAreaRecord& r) {
  return ReadFlags(&r.Bytes[offsets::kAreaNotFlags]);
}

std::string FileName(const FileHeaderRecord& r) {
  return ReadBoundedText(r.Bytes.data(), offsets::kHeaderName, 12);
}
std::string FileUploader(const FileHeaderRecord& r) {
  return ReadBoundedText(r.Bytes.data(), offsets::kHeaderUploader, 35);
}
std::string FilePassword(const FileHeaderRecord& r) {
  return ReadOpenText(r.Bytes.data(), r.Bytes.size(), offsets::kHeaderPassword);
}

namespace {
constexpr std::string_view kAreaFilePrefix = "FDB";
// At most 65535, so five digits and 8 bytes in all; AreaFilePath reserves by this.
constexpr std::size_t kAreaBaseNameMost = kAreaFilePrefix.size() + 5;  // a 16-bit number's digits

void AppendAreaBaseName(std::string& out, std::uint16_t area_number) {
  out.append(kAreaFilePrefix);
  AppendNumberText(out, area_number);
}
}  // namespace

std::string AreaBaseName(std::uint16_t area_number) {
  std::string name;
  AppendAreaBaseName(name, area_number);
  return name;
}

namespace {
// Made for every area, twice: in one string, grown once.
std::string AreaFilePath(const std::string& file_base_dir, std::string_view subdirectory,
                         std::uint16_t area_number, std::string_view extension) {
  std::string path;
  path.reserve(file_base_dir.size() + subdirectory.size() + kAreaBaseNameMost + extension.size());
  path.append(file_base_dir).append(subdirectory);
  AppendAreaBaseName(path, area_number);
  path.append(extension);
  // The cut takes the end of the path: a 245-byte directory with "HDR\FDB12.HDR" makes 258 bytes
  // and loses the last three.
  if (path.size() > kLineMax) path.resize(kLineMax);
  return path;
}
}  // namespace

// No separator is put before "HDR\", so a directory that is not empty has to end in its own; the
// same holds for DescriptionPath.
std::string HeaderPath(const std::string& file_base_dir, std::uint16_t area_number) {
  return AreaFilePath(file_base_dir, "HDR\\", area_number, ".HDR");
}
std::string DescriptionPath(const std::string& file_base_dir, std::uint16_t area_number) {
  return AreaFilePath(file_base_dir, "TXT\\", area_number, ".TXT");
}

}  // namespace parvel
