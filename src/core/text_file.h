// Text files read as DOS text: a line ends at CR (an LF right after it
// belongs to the line end) or at a lone LF; Ctrl-Z or the physical end ends
// the file; a last line without a line end is read like the others; of a
// longer line only the first 255 bytes are kept and the rest is skipped.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"

namespace parvel {

class TextFile {
 public:
  explicit TextFile(std::unique_ptr<ByteFile> bytes);

  // True when no further line can be read. Returns the DOS error of a failed
  // read in `*error` (0 otherwise).
  bool AtEnd(int* error);
  // Reads the next line into `*line`. Returns 0 or a DOS error number.
  int ReadLine(std::string* line);
  int Close();

 private:
  // Makes sure a byte is buffered unless the file has ended.
  int Fill();

  std::unique_ptr<ByteFile> bytes_;
  // The bytes of the last read, in the file's own buffer.
  std::span<const unsigned char> buffer_;
  std::size_t position_ = 0;
  bool physical_end_ = false;
};

// Opens a text file for reading; null in `File` when it cannot be opened.
struct OpenedText {
  std::unique_ptr<TextFile> File;
  int Error = 0;
};
OpenedText OpenTextFile(Host& host, std::string_view dos_path);

}  // namespace parvel
