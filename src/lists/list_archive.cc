#include "lists/list_archive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "core/run_end.h"
#include "host/dos_error.h"

namespace parvel {

namespace {

// The list's bytes are gathered this many at a time, then written to the
// list and deflated: more than the list's own buffer, so that the list
// writes each piece as it is, without a second copy.
constexpr std::size_t kHeldBytes = 128 * 1024;
// What deflate writes before it goes to the archive's file.
constexpr std::size_t kDeflatedBytes = 64 * 1024;
// Level 6, zlib's default and the "normal" of most archivers: about a
// quarter of the list's size for the lists of a board.
constexpr int kLevel = Z_DEFAULT_COMPRESSION;

// zlib's memory comes from operator new, as the run's does, so that memory
// that runs out ends the run as anywhere else.
voidpf Allocate(voidpf, uInt items, uInt size) {
  if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  return ::operator new(static_cast<std::size_t>(items) * size, std::nothrow);
}
void Free(voidpf, voidpf memory) { ::operator delete(memory); }

// One deflate stream of the list's bytes into the archive, framed as its
// format asks.
class ArchiveWriter {
 public:
  ArchiveWriter(ListFile& archive, ListArchivePlan plan)
      : archive_(archive), plan_(std::move(plan)), deflates_(archive.KeepsBytes()),
        out_(deflates_ ? kDeflatedBytes : 0) {
    // Before the stream is made: nothing may throw once it holds memory.
    member_.Name = plan_.MemberName;
    member_.Time = plan_.Time;
    stream_.zalloc = Allocate;
    stream_.zfree = Free;
    stream_.opaque = nullptr;
    // A raw stream: the framing is the format's own.
    const int made = deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (made == Z_MEM_ERROR) throw std::bad_alloc();
    if (made != Z_OK) RunTimeError(dos::kGeneralFailure, "CreateArchive", Failure(made));
  }
  ~ArchiveWriter() { deflateEnd(&stream_); }
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  void Begin() {
    if (!deflates_) return;
    Put(plan_.Format == ArchiveFormat::Zip ? ZipLocalHeader(member_)
                                           : GzipHeader(member_.Name, plan_.UnixSeconds));
  }

  void Feed(std::string_view bytes) {
    if (bytes.empty()) return;
    member_.Size += bytes.size();
    if (plan_.Format == ArchiveFormat::Zip && member_.Size > plan_.MostBytes) {
      RunTimeError(dos::kDiskFull, "WriteArchive",
                   {plan_.HostPath,
                    "the list is larger than a ZIP archive without ZIP64 holds (4 GiB), and "
                    "the tools of DOS read no ZIP64; a path ending in .GZ writes gzip, which "
                    "holds any size",
                    FailureKind::Other});
    }
    if (!deflates_) return;
    // crc32 and deflate take at most 4 GiB a call.
    while (!bytes.empty()) {
      const std::size_t take = std::min<std::size_t>(bytes.size(), 1u << 30);
      member_.Crc = static_cast<std::uint32_t>(crc32(
          member_.Crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(take)));
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
      stream_.avail_in = static_cast<uInt>(take);
      Deflate(Z_NO_FLUSH);
      bytes.remove_prefix(take);
    }
  }

  // The end of the stream and of the archive.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    if (!deflates_) return;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    Deflate(Z_FINISH);
    if (plan_.Format == ArchiveFormat::Gzip) {
      Put(GzipTrailer(member_));
      return;
    }
    Put(ZipDataDescriptor(member_));
    if (written_ > plan_.MostBytes) {
      RunTimeError(dos::kDiskFull, "WriteArchive",
                   {plan_.HostPath, "the archive is larger than a ZIP without ZIP64 holds",
                    FailureKind::Other});
    }
    Put(ZipCentralDirectory(member_, written_, plan_.Comment));
  }

 private:
  HostFailure Failure(int code) const {
    return {plan_.HostPath, std::string("deflate failed: ") + zError(code), FailureKind::Other};
  }

  // Deflates what is in, writing every full buffer; with Z_FINISH, to the
  // end of the stream.
  void Deflate(int flush) {
    for (;;) {
      stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
      stream_.avail_out = static_cast<uInt>(out_.size());
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR)
        RunTimeError(dos::kGeneralFailure, "WriteArchive", Failure(result));
      const std::size_t made = out_.size() - stream_.avail_out;
      member_.CompressedSize += made;
      Put({out_.data(), made});
      if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_out != 0) return;
    }
  }

  void Put(std::string_view bytes) {
    if (bytes.empty()) return;
    CheckOk(archive_.Write(bytes), archive_, "WriteArchive");
    written_ += bytes.size();
  }

  ListFile& archive_;
  const ListArchivePlan plan_;
  // An archive that keeps nothing (the check's) is not deflated: the list's
  // bytes are only counted, for the most a ZIP holds.
  const bool deflates_;
  z_stream stream_{};
  std::vector<char> out_;
  ArchiveMember member_;
  std::uint64_t written_ = 0;  // bytes of the archive so far
  bool finished_ = false;
};

// The list, whose bytes also go into the archive: its lines gather in a
// buffer of its own that WriteLine fills without a call, and each buffer
// full goes to the list and into the archive.
class ArchivedListFile : public ListFile {
 public:
  ArchivedListFile(std::unique_ptr<ListFile> list, ListFile& archive, const ListArchivePlan& plan)
      : list_(std::move(list)), writer_(archive, plan), held_(kHeldBytes) {
    writer_.Begin();
    LendAll();
  }

  int Write(std::string_view bytes) override {
    if (int error = Drain(); error != 0) return error;
    return Pass(bytes, false);
  }
  int Flush() override {
    if (int error = Drain(); error != 0) return error;
    writer_.Finish();
    return list_->Flush();
  }
  int Commit() override { return list_->Commit(); }
  int Restore() override { return list_->Restore(); }
  int Settle(bool sync_directory) override { return list_->Settle(sync_directory); }
  const HostFailure& Failure() const override { return list_->Failure(); }

 private:
  int PutLine(std::string_view line) override {
    if (int error = Drain(); error != 0) return error;
    if (line.size() + 2 <= held_.size()) return WriteLine(line);
    // A line longer than the buffer goes on as it is.
    return Pass(line, true);
  }

  void LendAll() { Lend(held_.data(), held_.data() + held_.size()); }

  int Drain() {
    const std::string_view bytes(held_.data(), static_cast<std::size_t>(RoomAt() - held_.data()));
    LendAll();
    return bytes.empty() ? 0 : Pass(bytes, false);
  }

  // Writes `bytes` (and CR LF after them, as a line) to the list, then into
  // the archive.
  int Pass(std::string_view bytes, bool line) {
    if (int error = line ? list_->WriteLine(bytes) : list_->Write(bytes); error != 0) return error;
    writer_.Feed(bytes);
    if (line) writer_.Feed("\r\n");
    return 0;
  }

  std::unique_ptr<ListFile> list_;
  ArchiveWriter writer_;
  std::vector<char> held_;
};

}  // namespace

ArchiveFormat ArchiveFormatOf(std::string_view path_text) {
  if (path_text.size() < 3) return ArchiveFormat::Zip;
  const std::string_view end = path_text.substr(path_text.size() - 3);
  const bool gz =
      end[0] == '.' && (end[1] == 'G' || end[1] == 'g') && (end[2] == 'Z' || end[2] == 'z');
  return gz ? ArchiveFormat::Gzip : ArchiveFormat::Zip;
}

std::string MemberNameOf(std::string_view list_path_text) {
  const std::size_t last = list_path_text.find_last_of("\\/:");
  return std::string(last == std::string_view::npos ? list_path_text
                                                    : list_path_text.substr(last + 1));
}

std::string ArchiveCommentOf(std::string_view board_name) {
  std::string comment(board_name);
  for (char& c : comment) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return comment;
}

std::unique_ptr<ListFile> MakeArchivedListFile(std::unique_ptr<ListFile> list, ListFile& archive,
                                               const ListArchivePlan& plan) {
  return std::make_unique<ArchivedListFile>(std::move(list), archive, plan);
}

}  // namespace parvel
