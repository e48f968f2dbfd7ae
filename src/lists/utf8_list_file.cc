#include "lists/utf8_list_file.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/limits.h"
#include "core/utf8_text.h"

namespace parvel {

namespace {

class Utf8ListFile : public ListFile {
 public:
  // A character takes at most three bytes, so a line of the lists never
  // grows the buffer.
  explicit Utf8ListFile(std::unique_ptr<ListFile> list)
      : list_(std::move(list)), converted_(3 * kLineMax + 1) {}

  int Write(std::string_view bytes) override {
    if (converted_.size() < 3 * bytes.size() + 1) converted_.resize(3 * bytes.size() + 1);
    char* const start = converted_.data();
    const char* const end = PutUtf8OfCp437(bytes, start);
    return list_->Write({start, static_cast<std::size_t>(end - start)});
  }
  int Flush() override { return list_->Flush(); }
  int Commit() override { return list_->Commit(); }
  int Restore() override { return list_->Restore(); }
  int Settle(bool sync_directory) override { return list_->Settle(sync_directory); }
  const HostFailure& Failure() const override { return list_->Failure(); }

 private:
  // Lends no room: every line is converted, whole, into a buffer of room
  // enough, and written to the list beneath; a line of printable ASCII
  // alone, most lines of a list, is the same in UTF-8 and goes as it is.
  int PutLine(std::string_view line) override {
    const std::size_t plain = PlainAsciiLength(line);
    if (plain == line.size()) return list_->WriteLine(line);
    if (converted_.size() < 3 * line.size() + 1) converted_.resize(3 * line.size() + 1);
    char* const start = converted_.data();
    std::memcpy(start, line.data(), plain);
    const char* const end = PutUtf8OfCp437(line.substr(plain), start + plain);
    return list_->WriteLine({start, static_cast<std::size_t>(end - start)});
  }

  std::unique_ptr<ListFile> list_;
  std::vector<char> converted_;
};

}  // namespace

std::unique_ptr<ListFile> MakeUtf8ListFile(std::unique_ptr<ListFile> list) {
  return std::make_unique<Utf8ListFile>(std::move(list));
}

}  // namespace parvel
