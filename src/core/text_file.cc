#include "core/text_file.h"

#include <utility>

#include "core/limits.h"
#include "host/dos_error.h"

namespace parvel {

namespace {
constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kCtrlZ = 26;
constexpr std::size_t kReadSize = 8192;
// The most bytes that the first 255 characters of a UTF-8 line can take.
constexpr std::size_t kUtf8LineBytes = 4 * kLineMax;
}  // namespace

TextFile::TextFile(std::unique_ptr<ByteFile> bytes, TextCharset charset)
    : bytes_(std::move(bytes)), charset_(charset) {
  if (charset_ == TextCharset::Utf8) raw_.reserve(kUtf8LineBytes);
}

int TextFile::Fill() {
  if (position_ < buffer_.size() || physical_end_) return dos::kOk;
  int error = bytes_->ReadView(kReadSize, &buffer_);
  if (error != dos::kOk) return error;
  position_ = 0;
  if (buffer_.empty()) physical_end_ = true;
  return dos::kOk;
}

bool TextFile::AtEnd(int* error) {
  *error = Fill();
  if (*error != dos::kOk) return true;
  return position_ >= buffer_.size() || buffer_[position_] == kCtrlZ;
}

int TextFile::ReadLine(std::string* line) {
  if (charset_ == TextCharset::Utf8) return ReadUtf8Line(line);
  line->clear();
  for (;;) {
    if (int error = Fill(); error != dos::kOk) return error;
    if (position_ >= buffer_.size()) return dos::kOk;
    unsigned char byte = buffer_[position_];
    if (byte == kCtrlZ) return dos::kOk;
    ++position_;
    if (byte == kLF) return dos::kOk;
    if (byte == kCR) {
      if (int error = Fill(); error != dos::kOk) return error;
      if (position_ < buffer_.size() && buffer_[position_] == kLF) ++position_;
      return dos::kOk;
    }
    if (line->size() < kLineMax) line->push_back(static_cast<char>(byte));
  }
}

// The line is cut at the same line ends as a CP437 one (CR, LF and Ctrl-Z
// never stand inside a UTF-8 character), and judged whole: one that is
// UTF-8 from its first byte to its last is converted, any other is taken as
// CP437, so an old template keeps its frames even where two of its bytes
// happen to form a UTF-8 character. A byte-order mark in front of the file
// is no character.
int TextFile::ReadUtf8Line(std::string* line) {
  raw_.clear();
  Utf8Check check;
  int error = dos::kOk;
  for (;;) {
    if (error = Fill(); error != dos::kOk) break;
    if (position_ >= buffer_.size()) break;
    const unsigned char byte = buffer_[position_];
    if (byte == kCtrlZ) break;
    ++position_;
    if (byte == kLF) break;
    if (byte == kCR) {
      if (error = Fill(); error != dos::kOk) break;
      if (position_ < buffer_.size() && buffer_[position_] == kLF) ++position_;
      break;
    }
    check.Take(byte);
    if (raw_.size() < kUtf8LineBytes) raw_.push_back(static_cast<char>(byte));
  }
  std::string_view bytes = raw_;
  if (first_line_ && check.Valid() &&
      bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  first_line_ = false;
  if (check.Valid()) {
    AssignCp437OfUtf8(bytes, kLineMax, *line);
  } else {
    line->assign(bytes.substr(0, kLineMax));
  }
  return error;
}

int TextFile::Rewind() {
  buffer_ = {};
  position_ = 0;
  physical_end_ = false;
  first_line_ = true;
  return bytes_->Seek(0);
}

int TextFile::Close() { return bytes_->Close(); }

OpenedText OpenTextFile(Host& host, std::string_view dos_path, TextCharset charset) {
  Opened<ByteFile> opened = host.OpenByteFile(dos_path);
  OpenedText result;
  result.Error = opened.Error;
  result.Failure = std::move(opened.Failure);
  if (opened.File) result.File = std::make_unique<TextFile>(std::move(opened.File), charset);
  return result;
}

}  // namespace parvel
