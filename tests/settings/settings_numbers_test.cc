// The numbers of the settings file at the edges of what they read: 16 bits
// kept of a 32-bit signed number, and the note that says when a word is no
// number or a number wraps. The note tells two ends apart that give the
// same value (2147483648 is no number, -2147483648 wraps to 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

TEST(SettingsNumbers, EdgesOfTheRangeAndTheirNotes) {
  const struct {
    std::string Word;
    std::uint16_t Value;
    std::string Note;  // after "PARVEL.CFG:1: DAYSBACK <word> "; empty for none
  } cases[] = {
      {"0", 0, ""},
      {"-0", 0, ""},
      {"+5", 5, ""},
      {"65535", 65535, ""},
      {"$FFFF", 65535, ""},
      {"$AF9", 2809, ""},  // the ends of both runs of digits
      {"65536", 0, "lies outside 0 to 65535; it reads as 0"},
      {"-1", 65535, "lies outside 0 to 65535; it reads as 65535"},
      {"-$10", 65520, "lies outside 0 to 65535; it reads as 65520"},
      {"2147483647", 65535, "lies outside 0 to 65535; it reads as 65535"},
      {"$7FFFFFFF", 65535, "lies outside 0 to 65535; it reads as 65535"},
      {"-2147483648", 0, "lies outside 0 to 65535; it reads as 0"},
      {"-2147483647", 1, "lies outside 0 to 65535; it reads as 1"},
      {"2147483648", 0, "is no number; it reads as 0"},
      {"$80000000", 0, "is no number; it reads as 0"},
      {"-2147483649", 0, "is no number; it reads as 0"},
      {"-$80000001", 0, "is no number; it reads as 0"},
      {"$", 0, "is no number; it reads as 0"},
      {"-", 0, "is no number; it reads as 0"},
      {"+", 0, "is no number; it reads as 0"},
      {"$G", 0, "is no number; it reads as 0"},
      {"7A", 0, "is no number; it reads as 0"},
      {"12:30", 0, "is no number; it reads as 0"},
      {"", 0, "has no value; it reads as 0"},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    host.AddFile("PARVEL.CFG", "DAYSBACK " + c.Word + "\r\n");
    ListSettings settings;
    settings.DaysBack = 77;
    ReadSettingsFile(host, settings);
    EXPECT_EQ(settings.DaysBack, c.Value) << c.Word;
    // Each note is a warning of the run.
    std::vector<std::string> expected;
    if (!c.Note.empty()) {
      expected.push_back("warning: PARVEL.CFG:1: DAYSBACK " + c.Word + (c.Word.empty() ? "" : " ") +
                         c.Note);
    }
    EXPECT_EQ(host.Diagnostics, expected) << c.Word;
  }
}

}  // namespace
}  // namespace parvel
