#include "lists/utf8_list_file.h"

#include <utility>
#include <vector>

#include "core/utf8_text.h"

namespace parvel {

namespace {

class Utf8ListFile : public ListFile {
 public:
  // A character takes at most three bytes, so the lines held never grow
  // the buffer they are converted into.
  explicit Utf8ListFile(std::unique_ptr<ListFile> list)
      : list_(std::move(list)), held_(kUtf8HeldBytes), converted_(3 * kUtf8HeldBytes + 1) {
    LendHeld();
  }

  int Write(std::string_view bytes) override {
    if (int failed = PutHeld(); failed != 0) return failed;
    return Put(bytes);
  }
  int Flush() override {
    if (int failed = PutHeld(); failed != 0) return failed;
    return list_->Flush();
  }
  int Commit() override { return list_->Commit(); }
  int Restore() override { return list_->Restore(); }
  int Settle(bool sync_directory) override { return list_->Settle(sync_directory); }
  const HostFailure& Failure() const override { return list_->Failure(); }

 private:
  // Lends its room to the lines, which are held there in CP437, line ends
  // and all, and converted a room at a time: a room of printable ASCII,
  // most of any list, is the same in UTF-8 and goes to the list beneath
  // in one copy. A line that does not fit the room left sends the lines
  // held first; one longer than the whole room is converted alone.
  int PutLine(std::string_view line) override {
    if (int failed = PutHeld(); failed != 0) return failed;
    if (line.size() + 2 <= kUtf8HeldBytes) return WriteLine(line);
    if (int failed = Put(line); failed != 0) return failed;
    return list_->Write("\r\n");
  }

  void LendHeld() { Lend(held_.data(), held_.data() + held_.size()); }

  int PutHeld() {
    const auto held = static_cast<std::size_t>(RoomAt() - held_.data());
    LendHeld();
    return held == 0 ? 0 : Put({held_.data(), held});
  }

  // `cp437` in UTF-8 to the list beneath.
  int Put(std::string_view cp437) {
    if (converted_.size() < 3 * cp437.size() + 1) converted_.resize(3 * cp437.size() + 1);
    char* const start = converted_.data();
    const char* const end = PutUtf8OfCp437(cp437, start);
    return list_->Write({start, static_cast<std::size_t>(end - start)});
  }

  std::unique_ptr<ListFile> list_;
  std::vector<char> held_;
  std::vector<char> converted_;
};

}  // namespace

std::unique_ptr<ListFile> MakeUtf8ListFile(std::unique_ptr<ListFile> list) {
  return std::make_unique<Utf8ListFile>(std::move(list));
}

}  // namespace parvel
