// The bytes around a deflated list in the two archive formats that callers
// download: ZIP (one member, its sizes and CRC-32 in a data descriptor after
// the data, since the list streams; no ZIP64, which the DOS tools cannot
// read) and gzip (RFC 1952). Only the framing is here; the deflate stream
// between is zlib's (list_archive.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace parvel {

// The largest member and archive a ZIP without ZIP64 holds: its sizes and
// offsets are 32 bits, and 0xFFFFFFFF means "see ZIP64".
inline constexpr std::uint64_t kZipMostBytes = 0xFFFFFFFEu;

// What the framing says of the one member.
struct ArchiveMember {
  std::string Name;  // as DOS names it, CP437
  LocalDateTime Time;
  std::uint32_t Crc = 0;             // CRC-32 of the list's bytes
  std::uint64_t Size = 0;            // of the list
  std::uint64_t CompressedSize = 0;  // of the deflate stream
};

// A DOS date and time (FAT's): the date's year from 1980 in bits 9-15, the
// month in 5-8, the day in 0-4; the time's hour in 11-15, the minute in
// 5-10, the second halved in 0-4. A time before 1980 is 1980-01-01 00:00:00,
// one after 2107 the last second of 2107.
struct DosStamp {
  std::uint16_t Date = 0;
  std::uint16_t Time = 0;
};
DosStamp DosStampOf(const LocalDateTime& when);

// Seconds since 1970-01-01 00:00:00 UTC of the local time `when` in a zone
// `utc_offset_minutes` east of UTC; 0 before 1970, 0xFFFFFFFF from 2106
// (the 32 bits of gzip's MTIME).
std::uint32_t UnixSecondsOf(const LocalDateTime& when, int utc_offset_minutes);

// The local file header, before the data: its sizes and CRC are zero, as
// general purpose bit 3 says; they follow in the data descriptor.
std::string ZipLocalHeader(const ArchiveMember& member);
// After the data: the signed data descriptor with the CRC and both sizes.
std::string ZipDataDescriptor(const ArchiveMember& member);
// The central directory of the one member, whose local header is at offset
// 0, and its end with the archive's comment (cut to 65535 bytes);
// `directory_offset` is where it begins, right after the data descriptor.
std::string ZipCentralDirectory(const ArchiveMember& member, std::uint64_t directory_offset,
                                std::string_view comment);

// The gzip header, naming the member and its time (`unix_seconds`), and
// the trailer with the CRC-32 and the size modulo 2^32.
std::string GzipHeader(std::string_view name, std::uint32_t unix_seconds);
std::string GzipTrailer(const ArchiveMember& member);

}  // namespace parvel
