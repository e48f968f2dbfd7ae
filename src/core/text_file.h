// Text files read as DOS text: a line ends at CR (an LF right after it
// belongs to the line end) or at a lone LF; Ctrl-Z or the physical end ends
// the file; a last line without a line end is read like the others; of a
// longer line only the first 255 bytes are kept and the rest is skipped.
// A file read as UTF-8 has each line converted to CP437 first, so the 255
// count characters; a line that is not UTF-8 is taken as CP437 as it is.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/utf8_text.h"
#include "host/host.h"

namespace parvel {

class TextFile {
 public:
  explicit TextFile(std::unique_ptr<ByteFile> bytes, TextCharset charset = TextCharset::Cp437);

  // True when no further line can be read. Returns the DOS error of a failed
  // read in `*error` (0 otherwise).
  bool AtEnd(int* error);
  // Reads the next line into `*line`. Returns 0 or a DOS error number.
  int ReadLine(std::string* line);
  // Reads the file again from its start, as if it had just been opened.
  int Rewind();
  int Close();
  // What the last failed read or close was.
  const HostFailure& Failure() const { return bytes_->Failure(); }

 private:
  // Makes sure a byte is buffered unless the file has ended.
  int Fill();
  // ReadLine for a file in UTF-8.
  int ReadUtf8Line(std::string* line);

  std::unique_ptr<ByteFile> bytes_;
  // The bytes of the last read, in the file's own buffer.
  std::span<const unsigned char> buffer_;
  std::size_t position_ = 0;
  bool physical_end_ = false;
  TextCharset charset_;
  bool first_line_ = true;
  std::string raw_;  // the bytes of a UTF-8 line, as far as they can count
};

// Opens a text file for reading; null in `File` when it cannot be opened.
struct OpenedText {
  std::unique_ptr<TextFile> File;
  int Error = 0;
  HostFailure Failure;  // what failed, when it failed
};
OpenedText OpenTextFile(Host& host, std::string_view dos_path,
                        TextCharset charset = TextCharset::Cp437);

}  // namespace parvel
