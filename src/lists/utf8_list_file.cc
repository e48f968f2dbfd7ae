#include "lists/utf8_list_file.h"

#include <string>
#include <utility>

#include "core/limits.h"
#include "core/utf8_text.h"

namespace parvel {

namespace {

class Utf8ListFile : public ListFile {
 public:
  explicit Utf8ListFile(std::unique_ptr<ListFile> list) : list_(std::move(list)) {
    // A character takes at most three bytes, so a line of the lists never
    // grows the buffer.
    converted_.reserve(3 * kLineMax);
  }

  int Flush() override { return list_->Flush(); }
  int Commit() override { return list_->Commit(); }
  int Restore() override { return list_->Restore(); }
  int Settle(bool sync_directory) override { return list_->Settle(sync_directory); }
  const HostFailure& Failure() const override { return list_->Failure(); }

 private:
  // Lends no room: every line is converted.
  int PutLine(std::string_view line) override {
    converted_.clear();
    AppendUtf8OfCp437(line, converted_);
    return list_->WriteLine(converted_);
  }

  std::unique_ptr<ListFile> list_;
  std::string converted_;
};

}  // namespace

std::unique_ptr<ListFile> MakeUtf8ListFile(std::unique_ptr<ListFile> list) {
  return std::make_unique<Utf8ListFile>(std::move(list));
}

}  // namespace parvel
