// ALLFILESZIP and NEWFILESZIP: a list as an archive for callers to
// download, written from the list's own bytes as the listing writes them,
// so that neither the list nor the archive is ever held in memory. The
// archive is an output of its own (a row of the output table that wraps
// the list's row); the list's file is wrapped so that every byte that goes
// into it is also deflated into the archive's file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/host.h"
#include "lists/archive_format.h"

namespace parvel {

enum class ArchiveFormat : std::uint8_t { Zip, Gzip };

// gzip for a path that ends in ".gz", in any letter case; ZIP otherwise.
ArchiveFormat ArchiveFormatOf(std::string_view path_text);

// What an archive of a list says of it.
struct ListArchivePlan {
  ArchiveFormat Format = ArchiveFormat::Zip;
  // The list's own file name: the last component of its path text, as
  // DOS names it ("C:\LISTS\ALLFILES.LST" holds "ALLFILES.LST").
  std::string MemberName;
  std::string Comment;            // of a ZIP: the board's name
  LocalDateTime Time;             // the run's local time
  std::uint32_t UnixSeconds = 0;  // the same time, for gzip
  std::string HostPath;           // of the archive, for the sysop
  // The most bytes the list may have: a ZIP without ZIP64 holds no more.
  std::uint64_t MostBytes = kZipMostBytes;
};

// The last component of a DOS path text.
std::string MemberNameOf(std::string_view list_path_text);

// The board's name as a ZIP's comment: each control byte a space, since
// unzippers show the comment on the terminal and bytes 5 and 6 could make
// a false end of the directory.
std::string ArchiveCommentOf(std::string_view board_name);

// Wraps `list` so that each byte written to it is deflated into `archive`
// as well. Flushing the list ends the archive (the data descriptor and the
// central directory of a ZIP, the trailer of gzip), so the list is flushed
// before the archive, which the order of the commit sees to. A failed
// write of the archive ends the run with its run-time error ("WriteArchive"),
// and so does a list that grows past `plan.MostBytes` in a ZIP (101, with
// the reason on standard error): memory that zlib cannot get is
// std::bad_alloc. `archive` must outlive the list.
std::unique_ptr<ListFile> MakeArchivedListFile(std::unique_ptr<ListFile> list, ListFile& archive,
                                               const ListArchivePlan& plan);

}  // namespace parvel
