// The entries of a list as the preview reads them: the parser of file lines
// against what the listing writes (every kind of column and note, read back
// to the fields the listing decided), the lines it must not take for file
// lines, and what a comparison of two entries tells.
#include "lists/list_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "list_fixture.h"

namespace parvel {
namespace {

using mkbbs::AreaPlan;
using mkbbs::FilePlan;

// The fields of each file line, as the listing's observers hear them.
class FieldsHeard : public ListingObserver {
 public:
  void Begin() override {}
  void BeginArea(const ListedArea&) override {}
  void AddRecord(const ListedRecord& record) override {
    if (!IsBlank(record.Name)) Digests.push_back(DigestOf(FieldsOf(record)));
  }
  void AddDescriptionLine(std::string_view) override {}
  void EndArea() override {}
  void Finish() override {}

  std::vector<EntryDigest> Digests;
};

bool SameDigest(const EntryDigest& a, const EntryDigest& b) {
  return EntryChanges(a, b, true) == 0 && DigestName(a) == DigestName(b);
}

class ListEntryTest : public testing::ListFixture {};

// Every file line the listing writes reads back as the fields it was made
// of, and no other line of the list reads as a file line.
TEST_F(ListEntryTest, TheListingsFileLinesReadBackAsTheirFields) {
  settings.ShowUploader = true;
  AreaPlan& area = AddArea("Area");
  area.DefaultCost = 7;
  auto file = [&area](std::string name, std::int32_t size) -> FilePlan& {
    FilePlan& plan = area.Files.emplace_back();
    plan.Name = std::move(name);
    plan.Size = size;
    plan.FileDate = {1996, 3, 7};
    plan.Description = "Line one\nREADME.TXT      2k   7-3-96   [005] is not this file's line";
    return plan;
  };
  file("readme.txt", 1500);
  file("BIG.ZIP", 99999 * 1024 + 1).TimesDownloaded = 65535;
  file("NEG.ZIP", -2049).FileDate = {1980, 0, 0};
  file("NEG2.ZIP", -10000 * 1024).FileDate = {2009, 9, 9};
  file("TWELVECHARS!", 0).TimesDownloaded = 1000;
  file("NEW.ZIP", 1).FileDate = {1996, 12, 24};
  file("OTHER.ZIP", 2).OtherDate = {1996, 12, 24};
  file("RATIO.ZIP", 3).Attributes = kFileNoRatio | kFileFree;
  file("FREE.ZIP", 4).Attributes = kFileFree;
  file("COST.ZIP", 5).Cost = 300;
  FilePlan& all = file("ALL.ZIP", 6);
  all.Attributes = kFileUnavailable;
  all.Password = "secret";
  all.Uploader = "Modem Rider: the  first";
  file("UPL.ZIP", 7).Uploader = "Ann";
  file("HUGE.ISO", 2000000000).Cost = 65535;  // seven digits of kilobytes
  file("BROKEN.ISO", -2147483647 - 1);
  file("A B", 8);
  Build();
  FieldsHeard heard;
  lists.Views[0].Observers.push_back(&heard);
  Process();

  std::vector<EntryDigest> read;
  std::string text = All();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (auto fields = ParseFileLine(std::string_view(text).substr(at, end - at))) {
      read.push_back(DigestOf(*fields));
    }
    at = end + 2;
  }
  ASSERT_EQ(read.size(), heard.Digests.size()) << text;
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_TRUE(SameDigest(read[i], heard.Digests[i]))
        << "file " << i << " " << DigestName(read[i]) << " in\n"
        << text;
  }
}

TEST(ListEntry, ReadsTheColumnsAndNotesOfAFileLine) {
  const auto fields =
      ParseFileLine("GAMES12.ZIP  1206k 25-11-96 * [012]  Cost: 5  PW  Uploader: Modem Rider");
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->Name, "GAMES12.ZIP");
  EXPECT_EQ(fields->Kilobytes, 1206);
  EXPECT_EQ(fields->Day, 25);
  EXPECT_EQ(fields->Month, 11);
  EXPECT_EQ(fields->Year, 96);
  EXPECT_TRUE(fields->IsNew);
  EXPECT_EQ(fields->Downloads, 12u);
  EXPECT_TRUE(fields->CostShown);
  EXPECT_EQ(fields->Cost, 5u);
  EXPECT_TRUE(fields->Password);
  EXPECT_FALSE(fields->Unavailable);
  EXPECT_EQ(fields->Uploader, "Modem Rider");

  const auto old = ParseFileLine("README.TXT      2k   7-3-96   [005]");
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->IsNew);
  EXPECT_EQ(old->Kilobytes, 2);
  EXPECT_EQ(old->Downloads, 5u);
  EXPECT_FALSE(old->CostShown || old->Free || old->NoRatio || old->Password);
  EXPECT_TRUE(old->Uploader.empty());
}

// Lines of templates and descriptions that come near the layout of a file
// line, and each way of breaking one.
TEST(ListEntry, TakesNoOtherLineForAFileLine) {
  for (const std::string_view line : {
           "",
           "Files in this area: 12",
           "                2k   7-3-96   [005]",        // no name
           "README.TXT      2k   7-3-96   [005",         // no bracket
           "README.TXT      2k   7-3-96   [05]  Free",   // two digits
           "README.TXT       k   7-3-96   [005]  Free",  // no size
           "README.TXT      2k    -3-96   [005]  Free",  // no day
           "README.TXT      2k   7-3-   [005]  Free",
           "README.TXT      2k   7-3-96   []  Free",
           "README.TXT      2k   7-3-96   [0123]",  // a zero before four digits
           "README.TXT      2k   7-3-96   [005] ",  // a space after it
           "README.TXT      2k   7-3-96   [005]  Cool",
           "README.TXT      2k   7-3-96   [005]  Cost: 0",
           "README.TXT      2k   7-3-96   [005]  PW  Free",  // out of order
           "README.TXT      2k   7-3-96   [005]  Uploader: ",
           "README.TXT     2k   7-3-96   [005]",    // the size a column short
           "README.TXT       2k   7-3-96   [005]",  // and one too long
           "README.TXT      2K   7-3-96   [005]",
           "README.TXT      2k  7-3-96   [005]",  // the date a column short
           "README.TXT      2k   7.3.96   [005]",
           "README.TXT      2k  7-3-196   [005]",
           "README.TXT      2k   7-3-96 + [005]",
           "README.TXT  1000000000k   7-3-96   [005]",
       }) {
    EXPECT_FALSE(ParseFileLine(line)) << "'" << line << "'";
  }
}

TEST(ListEntry, AComparisonNamesEachFieldThatDiffers) {
  const EntryDigest base =
      DigestOf(*ParseFileLine("README.TXT      2k   7-3-96   [005]  Uploader: Ann"));
  struct Case {
    std::string_view Line;
    std::uint8_t Changes;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"README.TXT      2k   7-3-96   [005]  Uploader: Ann", 0},
           {"README.TXT      3k   7-3-96   [005]  Uploader: Ann", kChangedSize},
           {"README.TXT      2k   8-3-96   [005]  Uploader: Ann", kChangedDate},
           {"README.TXT      2k   7-4-96   [005]  Uploader: Ann", kChangedDate},
           {"README.TXT      2k   7-3-97   [005]  Uploader: Ann", kChangedDate},
           {"README.TXT      2k   7-3-96 * [005]  Uploader: Ann", kChangedNew},
           {"README.TXT      2k   7-3-96   [006]  Uploader: Ann", kChangedDownloads},
           {"README.TXT      2k   7-3-96   [005]  Uploader: Bob", kChangedNotes},
           {"README.TXT      2k   7-3-96   [005]", kChangedNotes},
           {"README.TXT      2k   7-3-96   [005]  Free  Uploader: Ann", kChangedNotes},
           {"README.TXT      2k   7-3-96   [005]  PW  Uploader: Ann", kChangedNotes},
           {"README.TXT      2k   7-3-96   [005]  UNAVAIL  Uploader: Ann", kChangedNotes},
           {"README.TXT      2k   7-3-96   [005]  No Ratio  Uploader: Ann", kChangedNotes},
           {"README.TXT      2k   7-3-96   [005]  Cost: 1  Uploader: Ann", kChangedNotes},
           {"README.TXT      9k   1-1-80 * [000]",
            kChangedSize | kChangedDate | kChangedNew | kChangedDownloads | kChangedNotes},
       }) {
    EXPECT_EQ(EntryChanges(base, DigestOf(*ParseFileLine(c.Line)), true), c.Changes) << c.Line;
  }
  const EntryDigest costs_one =
      DigestOf(*ParseFileLine("A.ZIP           1k   7-3-96   [005]  Cost: 1"));
  const EntryDigest costs_two =
      DigestOf(*ParseFileLine("A.ZIP           1k   7-3-96   [005]  Cost: 2"));
  EXPECT_EQ(EntryChanges(costs_one, costs_two, true), kChangedNotes);

  EntryDigest described = base;
  described.DescriptionHash = AddDescriptionLineHash(described.DescriptionHash, "text");
  EXPECT_EQ(EntryChanges(base, described, true), kChangedDescription);
  EXPECT_EQ(EntryChanges(base, described, false), 0);
  // Every byte of a line counts, in whole words and after them.
  const std::string line = "0123456789abcdefXY";
  const std::uint64_t hash = AddDescriptionLineHash(kEmptyDescriptionHash, line);
  for (const std::size_t at : {0u, 7u, 8u, 15u, 16u, 17u}) {
    std::string changed = line;
    changed[at] = '#';
    EXPECT_NE(AddDescriptionLineHash(kEmptyDescriptionHash, changed), hash) << at;
  }
  // A line is no prefix of another: "ab" is not "a" then "b".
  EXPECT_NE(AddDescriptionLineHash(kEmptyDescriptionHash, "ab"),
            AddDescriptionLineHash(AddDescriptionLineHash(kEmptyDescriptionHash, "a"), "b"));
}

}  // namespace
}  // namespace parvel
