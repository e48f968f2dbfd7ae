#include "lists/archive_format.h"

#include <algorithm>

namespace parvel {

namespace {

constexpr std::uint16_t kVersionNeeded = 20;  // 2.0: deflate, a data descriptor
// Made on MS-DOS (the high byte 0), by version 2.0, so that every unzipper
// takes the name as CP437 and the attributes as DOS's.
constexpr std::uint16_t kVersionMadeBy = 20;
// Bit 3: the CRC and sizes follow the data.
constexpr std::uint16_t kFlags = 0x0008;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint32_t kDosArchiveAttribute = 0x20;
constexpr std::uint16_t kTextFile = 1;  // internal attribute bit 0

void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint64_t value) {
  Put16(out, static_cast<std::uint32_t>(value & 0xFFFF));
  Put16(out, static_cast<std::uint32_t>((value >> 16) & 0xFFFF));
}

std::uint16_t NameLength(const ArchiveMember& member) {
  return static_cast<std::uint16_t>(std::min<std::size_t>(member.Name.size(), 0xFFFF));
}

// The fields that the local header and the central directory share, from
// the version needed to the length of the extra field.
void PutCommonFields(std::string& out, const ArchiveMember& member, bool with_sizes) {
  const DosStamp stamp = DosStampOf(member.Time);
  Put16(out, kVersionNeeded);
  Put16(out, kFlags);
  Put16(out, kDeflated);
  Put16(out, stamp.Time);
  Put16(out, stamp.Date);
  Put32(out, with_sizes ? member.Crc : 0);
  Put32(out, with_sizes ? member.CompressedSize : 0);
  Put32(out, with_sizes ? member.Size : 0);
  Put16(out, NameLength(member));
  Put16(out, 0);  // no extra field
}

// Days from 1970-01-01 to the date (the proleptic Gregorian calendar).
std::int64_t DaysSince1970(const CalendarDate& date) {
  const std::int64_t year = date.Year - (date.Month <= 2 ? 1 : 0);
  const std::int64_t era = year / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t month = date.Month > 2 ? date.Month - 3 : date.Month + 9;
  const std::int64_t day_of_year = (153 * month + 2) / 5 + date.Day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

DosStamp DosStampOf(const LocalDateTime& when) {
  if (when.Date.Year < 1980) return {static_cast<std::uint16_t>((1 << 5) | 1), 0};
  if (when.Date.Year > 2107) {
    return {static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
            static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29)};
  }
  return {static_cast<std::uint16_t>(((when.Date.Year - 1980) << 9) | (when.Date.Month << 5) |
                                     when.Date.Day),
          static_cast<std::uint16_t>((when.Hour << 11) | (when.Minute << 5) | (when.Second / 2))};
}

std::uint32_t UnixSecondsOf(const LocalDateTime& when, int utc_offset_minutes) {
  const std::int64_t seconds = DaysSince1970(when.Date) * 86400 + when.Hour * 3600 +
                               when.Minute * 60 + when.Second -
                               static_cast<std::int64_t>(utc_offset_minutes) * 60;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 0, 0xFFFFFFFF));
}

std::string ZipLocalHeader(const ArchiveMember& member) {
  std::string out;
  Put32(out, 0x04034b50);
  PutCommonFields(out, member, false);
  out.append(member.Name, 0, NameLength(member));
  return out;
}

std::string ZipDataDescriptor(const ArchiveMember& member) {
  std::string out;
  Put32(out, 0x08074b50);
  Put32(out, member.Crc);
  Put32(out, member.CompressedSize);
  Put32(out, member.Size);
  return out;
}

std::string ZipCentralDirectory(const ArchiveMember& member, std::uint64_t directory_offset,
                                std::string_view comment) {
  std::string out;
  Put32(out, 0x02014b50);
  Put16(out, kVersionMadeBy);
  PutCommonFields(out, member, true);
  Put16(out, 0);  // no file comment
  Put16(out, 0);  // disk number
  Put16(out, kTextFile);
  Put32(out, kDosArchiveAttribute);
  Put32(out, 0);  // the local header's offset
  out.append(member.Name, 0, NameLength(member));
  const std::size_t directory_size = out.size();
  // The end of the central directory: one disk, one member.
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, directory_size);
  Put32(out, directory_offset);
  const std::string_view kept = comment.substr(0, 0xFFFF);
  Put16(out, static_cast<std::uint32_t>(kept.size()));
  out.append(kept);
  return out;
}

std::string GzipHeader(std::string_view name, std::uint32_t unix_seconds) {
  std::string out = {'\x1f', '\x8b', 8, 0x08};  // deflate, FNAME
  Put32(out, unix_seconds);
  out.push_back(0);  // no extra flags
  out.push_back(3);  // made on Unix
  // The name ends at its first byte 0, which the format cannot carry.
  out.append(name.substr(0, name.find('\0')));
  out.push_back('\0');
  return out;
}

std::string GzipTrailer(const ArchiveMember& member) {
  std::string out;
  Put32(out, member.Crc);
  Put32(out, member.Size & 0xFFFFFFFFu);
  return out;
}

}  // namespace parvel
