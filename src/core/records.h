// The records of the BBS files, held as exact byte images and decoded by
// field offsets. Integers are little-endian whatever the processor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parvel {

inline constexpr std::size_t kBbsConfigRecordSize = 6331;
inline constexpr std::size_t kFileGroupRecordSize = 153;
inline constexpr std::size_t kFileAreaRecordSize = 168;
inline constexpr std::size_t kFileHeaderRecordSize = 194;

// Flag sets A, B, C and D; flag p of a set is bit p-1 of its byte.
using FlagSet = std::array<std::uint8_t, 4>;

struct BbsConfigRecord {
  std::array<unsigned char, kBbsConfigRecordSize> Bytes{};
};
struct FileGroupRecord {
  std::array<unsigned char, kFileGroupRecordSize> Bytes{};
};
struct FileAreaRecord {
  std::array<unsigned char, kFileAreaRecordSize> Bytes{};
};
struct FileHeaderRecord {
  std::array<unsigned char, kFileHeaderRecordSize> Bytes{};
};

// An area of the selection, as the run keeps it from the reading of
// FILES.RA to its end: the bytes of its record that the lists show (the
// record's start up to its attributes, the group and the default cost, in
// that order), and its 1-based position in the file. The security and
// the flags have had their say by then, and a file base of 65,000 areas
// keeps 65,000 entries.
inline constexpr std::size_t kAreaEntryHead = 46;  // up to and with the attributes
inline constexpr std::size_t kAreaEntrySize = kAreaEntryHead + 4;
struct AreaEntry {
  std::array<unsigned char, kAreaEntrySize> Bytes{};
  std::uint16_t AreaNumber = 0;
};
AreaEntry MakeAreaEntry(const FileAreaRecord& record, std::uint16_t area_number);
// The area record as far as the entry keeps it; its other bytes are 0.
FileAreaRecord AreaRecordOf(const AreaEntry& entry);

// Field offsets.
namespace offsets {
inline constexpr std::size_t kConfigBbsName = 1258;
inline constexpr std::size_t kConfigSysopName = 1374;
inline constexpr std::size_t kConfigFileBasePath = 3089;

inline constexpr std::size_t kGroupName = 2;  // text[40]
inline constexpr std::size_t kGroupSecurity = 43;
inline constexpr std::size_t kGroupFlags = 45;
inline constexpr std::size_t kGroupNotFlags = 49;

inline constexpr std::size_t kAreaName = 4;  // text[40]
inline constexpr std::size_t kAreaAttributes = 45;
inline constexpr std::size_t kAreaGroup = 111;
inline constexpr std::size_t kAreaDefaultCost = 114;
inline constexpr std::size_t kAreaSecurity = 138;
inline constexpr std::size_t kAreaFlags = 140;
inline constexpr std::size_t kAreaNotFlags = 144;

inline constexpr std::size_t kHeaderName = 0;  // text[12]
inline constexpr std::size_t kHeaderSize = 13;
inline constexpr std::size_t kHeaderUploader = 21;  // text[35]
inline constexpr std::size_t kHeaderOtherStamp = 57;
inline constexpr std::size_t kHeaderFileStamp = 61;
inline constexpr std::size_t kHeaderTimesDownloaded = 69;
inline constexpr std::size_t kHeaderAttributes = 71;
inline constexpr std::size_t kHeaderPassword = 72;  // text, room up to 167
inline constexpr std::size_t kHeaderCost = 168;
inline constexpr std::size_t kHeaderDescriptionOffset = 170;
}  // namespace offsets

// Area attribute bit: every file of the area is free.
inline constexpr std::uint8_t kAreaAllFree = 0x10;
// File attribute bits.
inline constexpr std::uint8_t kFileNeverListed = 0x23;  // any of these: not listed at all
inline constexpr std::uint8_t kFileFree = 0x04;
inline constexpr std::uint8_t kFileUnavailable = 0x08;
inline constexpr std::uint8_t kFileNoRatio = 0x40;

// CONFIG.RA
std::string BbsName(const BbsConfigRecord& r);
std::string SysopName(const BbsConfigRecord& r);
std::string FileBasePath(const BbsConfigRecord& r);

// FGROUPS.RA
std::string GroupName(const FileGroupRecord& r);
std::uint16_t GroupSecurity(const FileGroupRecord& r);
FlagSet GroupFlags(const FileGroupRecord& r);
FlagSet GroupNotFlags(const FileGroupRecord& r);

// FILES.RA
std::string AreaName(const FileAreaRecord& r);
std::uint8_t AreaAttributes(const FileAreaRecord& r);
std::uint16_t AreaGroup(const FileAreaRecord& r);
std::uint16_t AreaDefaultCost(const FileAreaRecord& r);
std::uint16_t AreaSecurity(const FileAreaRecord& r);
FlagSet AreaFlags(const FileAreaRecord& r);
FlagSet AreaNotFlags(const FileAreaRecord& r);

// Raw field access shared by the decoders and the BBS writer. Inline, as
// are the decoders of the header record: the listing decodes every field
// of a million records.
inline std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// A text[N] field at `offset`: a length byte above `room` counts as `room`.
inline std::string_view BoundedTextView(const unsigned char* record, std::size_t offset,
                                        std::size_t room) {
  const std::size_t length = record[offset] < room ? record[offset] : room;
  return std::string_view(reinterpret_cast<const char*>(record + offset + 1), length);
}
std::string ReadBoundedText(const unsigned char* record, std::size_t offset, std::size_t room);
// A length-prefixed text without a fixed room: never read past `record_size`.
inline std::string_view OpenTextView(const unsigned char* record, std::size_t record_size,
                                     std::size_t offset) {
  return BoundedTextView(record, offset, record_size - offset - 1);
}
std::string ReadOpenText(const unsigned char* record, std::size_t record_size, std::size_t offset);

// FDB<n>.HDR
std::string FileName(const FileHeaderRecord& r);
inline std::int32_t FileSize(const FileHeaderRecord& r) {
  return static_cast<std::int32_t>(ReadU32(&r.Bytes[offsets::kHeaderSize]));
}
std::string FileUploader(const FileHeaderRecord& r);
inline std::uint32_t FileOtherStamp(const FileHeaderRecord& r) {
  return ReadU32(&r.Bytes[offsets::kHeaderOtherStamp]);
}
inline std::uint32_t FileStamp(const FileHeaderRecord& r) {
  return ReadU32(&r.Bytes[offsets::kHeaderFileStamp]);
}
inline std::uint16_t FileTimesDownloaded(const FileHeaderRecord& r) {
  return ReadU16(&r.Bytes[offsets::kHeaderTimesDownloaded]);
}
inline std::uint8_t FileAttributes(const FileHeaderRecord& r) {
  return r.Bytes[offsets::kHeaderAttributes];
}
std::string FilePassword(const FileHeaderRecord& r);
inline std::uint16_t FileCost(const FileHeaderRecord& r) {
  return ReadU16(&r.Bytes[offsets::kHeaderCost]);
}
inline std::uint32_t FileDescriptionOffset(const FileHeaderRecord& r) {
  return ReadU32(&r.Bytes[offsets::kHeaderDescriptionOffset]);
}

// "FDB" and the area number.
std::string AreaBaseName(std::uint16_t area_number);
// FileBaseDir + "HDR\" + AreaBaseName + ".HDR", at most 255 characters.
std::string HeaderPath(const std::string& file_base_dir, std::uint16_t area_number);
// FileBaseDir + "TXT\" + AreaBaseName + ".TXT", at most 255 characters.
std::string DescriptionPath(const std::string& file_base_dir, std::uint16_t area_number);

}  // namespace parvel
