// Fuzz target: the settings file. The input is PARVEL.CFG as it lies in the
// current directory of the stand-in host.
//
// Reading a readable settings file has one outcome: settings within their
// limits, every value in upper case, and the same settings when the file is
// read a second time over the first result (each line sets its value afresh,
// whatever was there before).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/limits.h"
#include "fuzz_input.h"
#include "settings/list_settings.h"
#include "settings/settings_file.h"
#include "support/fake_host.h"

namespace parvel::fuzz {
namespace {

bool HasLowerCase(std::string_view text) {
  return text.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
}

void CheckText(std::string_view text, std::size_t max, const char* rule) {
  Require(text.size() <= max && !HasLowerCase(text), rule);
}

bool SameSettings(const ListSettings& a, const ListSettings& b) {
  return a.AllFilesPath == b.AllFilesPath && a.NewFilesPath == b.NewFilesPath &&
         a.ListText == b.ListText && a.NewText == b.NewText &&
         a.Caller.SecurityLevel == b.Caller.SecurityLevel &&
         a.Caller.RequiredFlags == b.Caller.RequiredFlags && a.DaysBack == b.DaysBack &&
         a.ShowUploader == b.ShowUploader && a.IgnoreList.Names == b.IgnoreList.Names;
}

void FuzzSettings(std::string_view file_bytes) {
  testing::FakeHost host;
  host.AddFile("PARVEL.CFG", std::string(file_bytes));
  ListSettings read;
  ReadSettingsFile(host, read);

  CheckText(read.AllFilesPath, kListPathMax, "ALLFILES: at most 80 bytes, upper case");
  CheckText(read.NewFilesPath, kListPathMax, "NEWFILES: at most 80 bytes, upper case");
  CheckText(read.ListText, kCaptionMax, "LISTTEXT: at most 60 bytes, upper case");
  CheckText(read.NewText, kCaptionMax, "NEWTEXT: at most 60 bytes, upper case");
  for (const std::string& name : read.IgnoreList.Names) {
    Require(!name.empty(), "IGNORE: no empty name");
    CheckText(name, kLineMax, "IGNORE: a name within a line, upper case");
  }
  for (const auto* ranges : {&read.Caller.Areas.Named, &read.Caller.Areas.Skipped}) {
    for (const AreaRange& range : *ranges) {
      Require(range.First >= 1 && range.First <= range.Last && range.Line >= 1,
              "AREAS, SKIPAREAS: ranges of area numbers from the lower up, with their line");
    }
  }

  ListSettings read_again = read;
  ReadSettingsFile(host, read_again);
  Require(SameSettings(read, read_again), "a second reading changes nothing");
}

}  // namespace
}  // namespace parvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parvel::fuzz::FuzzSettings(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
