#include "core/text_file.h"

#include "core/limits.h"
#include "host/dos_error.h"

namespace parvel {

namespace {
constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kCtrlZ = 26;
constexpr std::size_t kReadSize = 8192;
}  // namespace

TextFile::TextFile(std::unique_ptr<ByteFile> bytes) : bytes_(std::move(bytes)) {}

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

int TextFile::Close() { return bytes_->Close(); }

OpenedText OpenTextFile(Host& host, std::string_view dos_path) {
  Opened<ByteFile> opened = host.OpenByteFile(dos_path);
  OpenedText result;
  result.Error = opened.Error;
  if (opened.File) result.File = std::make_unique<TextFile>(std::move(opened.File));
  return result;
}

}  // namespace parvel
