/*
 * Checks which file areas a caller gets to see, first one record at a time and then through the
 * loading of whole record files. The fixture tests hand encoded area records to the selection with
 * a fixed caller and five groups, while the loading tests put files on a fake host, call
 * LoadGroups and then LoadAreas, and look at the lists and the cursor left behind. Groups must be
 * loaded first, because an area's group number is looked up in the group list. The cursor is
 * shared by both steps, so a group left current by LoadGroups stays so until an area looks up
 * another. The last tests make reads, closes and opens fail and check the code that ends the run.
 */
#include "bbs/area_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "mkbbs/bbs_writer.h"
#include "run/run_sequence.h"
#include "support/early_end.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using mkbbs::AreaPlan;
using mkbbs::BbsPlan;
using mkbbs::GroupPlan;

// The home directory is put before each file name as it stands, so it must end with a backslash;
// left empty, the files land in the current directory.
void AddBbs(testing::FakeHost& host, const BbsPlan& bbs, const std::string& home = "") {
  for (const auto& [key, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(home + key, bytes);
}

// The defaults give an area with no group and no flag rules, so that a case spells out just the
// fields it is about.
AreaPlan Area(std::uint16_t security, std::uint16_t group = 0, FlagSet flags = {0, 0, 0, 0},
              FlagSet not_flags = {0, 0, 0, 0}) {
  AreaPlan a;
  a.Security = security;
  a.Group = group;
  a.Flags = flags;
  a.NotFlags = not_flags;
  return a;
}

// The parts that loading the BBS writes, and the caller whose view it selects.
struct BbsLoad {
  // LoadGroups fills the group list here and LoadAreas reads it again, so both calls of a test
  // must be given the same object.
  BbsData Bbs;
  AreaCursor Cursor;
  CallerView Caller;
};

class AreaSelection : public ::testing::Test {
 protected:
  AreaSelection() {
    // Groups 1 to 5: open, too high, needs A1, forbids B2, needs D8.
    for (GroupPlan g : {GroupPlan{"open", 5, {0, 0, 0, 0}, {0, 0, 0, 0}},
                        GroupPlan{"high", 11, {0, 0, 0, 0}, {0, 0, 0, 0}},
                        GroupPlan{"needs A1", 0, {0x01, 0, 0, 0}, {0, 0, 0, 0}},
                        GroupPlan{"forbids B2", 0, {0, 0, 0, 0}, {0, 0x02, 0, 0}},
                        GroupPlan{"needs D8", 0, {0, 0, 0, 0x80}, {0, 0, 0, 0}}}) {
      groups.push_back(mkbbs::EncodeGroup(g));
    }
    // The level lies between the securities of group 1 (5) and group 2 (11), so one group passes
    // and the other fails without any flag being involved.
    caller.SecurityLevel = 10;
    // Bit 0 of the first set and bit 1 of the second: the caller holds A1 and B2, and none of the
    // flags of the other two sets.
    caller.RequiredFlags = {0x01, 0x02, 0, 0};
  }
  // A call can move current_group as well as give its answer, so a test that reads the group
  // afterwards depends on the order of its calls.
  bool Selected(const AreaPlan& a) {
    return AreaIsSelected(groups, caller, mkbbs::EncodeArea(a), current_group);
  }

  // Group numbers count from 1 and this list from 0: group 2 of an area is groups[1].
  std::vector<FileGroupRecord> groups;
  CallerView caller;
  // An index into groups, not a group number; it has no value until an area's group is first
  // looked up.
  std::optional<std::size_t> current_group;
};

TEST_F(AreaSelection, SecurityFlagsAndGroups) {
  struct Case {
    const char* What;
    AreaPlan Area;
    bool Selected;
  };
  // Each row changes one thing against the caller of level 10 with A1 and B2. 0x8000 is 32768 and
  // fails, where a signed comparison would see -32768 and let it pass. The not-flags 0xFE and 0xFD
  // name every flag of their sets but the one the caller holds, so a mask that is off by one bit
  // would fail that row.
  const Case cases[] = {
      {"security 0", Area(0), true},
      {"security equal to the level", Area(10), true},
      {"security above the level", Area(11), false},
      {"security compared unsigned", Area(0x8000), false},
      {"open group", Area(0, 1), true},
      {"group of higher security", Area(0, 2), false},
      {"group 0 is no group", Area(0, 0), true},
      {"group beyond the count is no group", Area(0, 6), true},
      {"group 65535 is no group", Area(0, 65535), true},
      {"held flag", Area(0, 0, {0x01, 0x02, 0, 0}), true},
      {"flag not held", Area(0, 0, {0x03, 0, 0, 0}), false},
      {"flag of another set not held", Area(0, 0, {0, 0, 0x01, 0}), false},
      {"not-flag held", Area(0, 0, {0, 0, 0, 0}, {0, 0x02, 0, 0}), false},
      {"not-flags not held", Area(0, 0, {0, 0, 0, 0}, {0xFE, 0xFD, 0xFF, 0xFF}), true},
      {"group flag held", Area(0, 3), true},
      {"group not-flag held", Area(0, 4), false},
      {"group flag not held", Area(0, 5), false},
      {"area fails before the group is asked", Area(0, 1, {0, 0x04, 0, 0}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Selected(c.Area), c.Selected) << c.What;
}

// The verdict carries its reason: the security that was too high, or the
// first flag (by set, then number) that the area or its group requires and
// the caller lacks, or forbids and the caller holds.
TEST_F(AreaSelection, VerdictsNameTheirSecurityOrFlag) {
  struct Case {
    const char* What;
    AreaPlan Area;
    AreaVerdict Verdict;
    std::uint16_t Security;
    DecidingFlag Flag;
  };
  // Sets count from 0 and flag numbers from 1. For the required set 0x0E, bits 1 to 3, the caller
  // holds bit 1, so the first flag lacking is bit 2, reported as set 1, number 3; the 0x80 of the
  // next set is not reached. In the row with 0x04 required and 0x01 forbidden both rules fail, and
  // the required flag is named although its number is the higher one.
  const Case cases[] = {
      {"selected", Area(3, 1), AreaVerdict::Selected, 0, {}},
      {"area security", Area(11), AreaVerdict::AreaSecurity, 11, {}},
      {"group security", Area(0, 2), AreaVerdict::GroupSecurity, 11, {}},
      {"a required flag lacking",
       Area(0, 0, {0x03, 0, 0, 0}),
       AreaVerdict::AreaFlags,
       0,
       {0, 2, false}},
      {"the first of several",
       Area(0, 0, {0, 0x0E, 0x80, 0}),
       AreaVerdict::AreaFlags,
       0,
       {1, 3, false}},
      {"a later set", Area(0, 0, {0x01, 0x02, 0, 0x40}), AreaVerdict::AreaFlags, 0, {3, 7, false}},
      {"a forbidden flag held",
       Area(0, 0, {0, 0, 0, 0}, {0, 0x02, 0, 0}),
       AreaVerdict::AreaFlags,
       0,
       {1, 2, true}},
      {"required before forbidden in a set",
       Area(0, 0, {0x04, 0, 0, 0}, {0x01, 0, 0, 0}),
       AreaVerdict::AreaFlags,
       0,
       {0, 3, false}},
      {"group forbids", Area(0, 4), AreaVerdict::GroupFlags, 0, {1, 2, true}},
      {"group requires", Area(0, 5), AreaVerdict::GroupFlags, 0, {3, 8, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The whole verdict is asked for here rather than a yes or no, and the fields that do not
    // apply are compared too: they must stay 0 and false.
    const AreaAccess access = SelectArea(groups, caller, mkbbs::EncodeArea(c.Area), current_group);
    EXPECT_EQ(access.Verdict, c.Verdict);
    EXPECT_EQ(access.Security, c.Security);
    EXPECT_EQ(access.Flag.Set, c.Flag.Set);
    EXPECT_EQ(access.Flag.Number, c.Flag.Number);
    EXPECT_EQ(access.Flag.Forbidden, c.Flag.Forbidden);
  }
}

// Group 1 is the first group there is, and a group's security equal to
// the level passes as an area's does.
TEST_F(AreaSelection, TheFirstGroupAndAGroupAtTheLevel) {
  caller.SecurityLevel = 5;  // group 1's security
  EXPECT_TRUE(Selected(Area(0, 1)));
  caller.SecurityLevel = 4;
  EXPECT_FALSE(Selected(Area(0, 1)));
  // The group refused the caller and is current all the same, since looking it up is what counts.
  // The index 0 also differs from no value, which a test for zero would mix up.
  EXPECT_EQ(current_group, std::optional<std::size_t>{0});
}

// Group 2 has security 11 and the area the highest 16-bit value, so both comparisons are made at
// the upper end, where equal must still pass.
TEST_F(AreaSelection, HighestLevelPassesEverySecurity) {
  caller.SecurityLevel = 65535;
  EXPECT_TRUE(Selected(Area(65535, 2)));
}

// With no flags held, a single required bit is enough to exclude, in the area or in its group,
// while a full set of forbidden bits excludes nothing.
TEST_F(AreaSelection, NoFlagsHeldExcludesEveryRequirementAndNoNotFlag) {
  caller.RequiredFlags = {0, 0, 0, 0};
  EXPECT_FALSE(Selected(Area(0, 0, {0, 0, 0, 0x01})));
  EXPECT_FALSE(Selected(Area(0, 3)));
  EXPECT_TRUE(Selected(Area(0, 4, {0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF})));
}

TEST_F(AreaSelection, CurrentGroupFollowsTheGroupsLookedUp) {
  current_group = std::nullopt;
  Selected(Area(11, 1));  // fails before the group is looked up
  EXPECT_EQ(current_group, std::nullopt);
  Selected(Area(0, 2));  // excluded by the group, which was looked up
  EXPECT_EQ(current_group, 1u);
  // Neither call looks a group up: 0 means no group and 9 lies beyond the five there are, so the
  // index from the call before must survive both.
  Selected(Area(0, 0));
  Selected(Area(0, 9));
  EXPECT_EQ(current_group, 1u);
  Selected(Area(0, 4));
  // Group 4 forbids B2, which the caller holds, so this area is excluded too and still moves the
  // index to 3.
  EXPECT_EQ(current_group, 3u);
}

TEST(LoadAreas, KeepsNumbersWithGapsAndLeavesTheLastRecordCurrent) {
  testing::FakeHost host;
  BbsPlan bbs;
  bbs.Groups = {GroupPlan{"one", 0, {}, {}}, GroupPlan{"two", 0, {}, {}},
                GroupPlan{"three", 0, {}, {}}};
  // Areas 2 and 4 fail on their own security before their groups 1 and 3 are looked up. Area 3 is
  // all zeros, which sets no condition, so it is listed under its own number.
  bbs.Areas = {Area(0, 2), Area(50, 1), AreaPlan{}, Area(99, 3)};
  bbs.Areas[3].Name = "last";
  AddBbs(host, bbs, "C:\\RA\\");
  BbsLoad loaded;
  loaded.Bbs.BbsDir = "C:\\RA\\";

  LoadGroups(host, loaded.Bbs, loaded.Cursor);
  ASSERT_EQ(loaded.Bbs.GroupList.size(), 3u);
  EXPECT_EQ(GroupName(loaded.Bbs.GroupList[2]), "three");
  // Reading the groups leaves the last one current, index 2 of three; the check after LoadAreas
  // shows this value being replaced.
  EXPECT_EQ(loaded.Cursor.CurrentGroup, 2u);

  LoadAreas(host, loaded.Caller, loaded.Bbs, loaded.Cursor);
  ASSERT_EQ(loaded.Bbs.AreaList.size(), 2u);
  EXPECT_EQ(loaded.Bbs.AreaList[0].AreaNumber, 1);
  EXPECT_EQ(loaded.Bbs.AreaList[1].AreaNumber, 3);  // the all-zero record
  EXPECT_EQ(AreaRecordOf(loaded.Bbs.AreaList[1]).Bytes, FileAreaRecord{}.Bytes);
  // The area in hand is the last record read, area 4, even though it was not selected and is not
  // in the list.
  EXPECT_EQ(AreaName(loaded.Cursor.CurrentArea), "last");
  // This is an index into AreaList, so it points to area 3, the last one listed, and not to the
  // area in hand.
  EXPECT_EQ(loaded.Cursor.CurrentAreaEntry, 1u);
  EXPECT_EQ(loaded.Cursor.CurrentGroup, 1u);  // area 1 looked up group 2; the others failed first
}

// Several views from one reading of FILES.RA: each ends as LoadAreas for it
// alone leaves it (its areas, its area in hand, its decisions, the path).
TEST(LoadAreas, SeveralViewsEachEndAsTheirOwnLoading) {
  BbsPlan bbs;
  bbs.Groups = {GroupPlan{"open", 0, {}, {}}, GroupPlan{"members", 20, {}, {}}};
  // The first caller passes area 1 alone. Level 20 adds the two areas of group 2, and level 100
  // with A1 adds the areas asking for security 50 and for the flag, which gives 1, 3 and 5 areas.
  bbs.Areas = {Area(0, 1), Area(0, 2), Area(50, 1), Area(0, 1, {0x01, 0, 0, 0}), Area(0, 2)};
  std::vector<CallerView> callers(3);
  callers[1].SecurityLevel = 20;
  callers[2].SecurityLevel = 100;
  callers[2].RequiredFlags = {0x01, 0, 0, 0};

  testing::FakeHost host;
  AddBbs(host, bbs, "C:\\RA\\");
  // This vector and decisions get their full size before the loop, because loads keeps pointers to
  // their elements; growing either one later would leave those pointers dangling.
  std::vector<BbsLoad> together(callers.size());
  std::vector<std::vector<AreaDecision>> decisions(callers.size());
  std::vector<AreaLoad> loads;
  for (std::size_t v = 0; v < callers.size(); ++v) {
    together[v].Bbs.BbsDir = "C:\\RA\\";
    LoadGroups(host, together[v].Bbs, together[v].Cursor);
    loads.push_back({&callers[v], &together[v].Bbs, &together[v].Cursor, &decisions[v]});
  }
  // The count is taken after the groups are loaded and just before the areas, so the difference
  // covers LoadAreasOfViews alone: one open for all three views.
  const int opens_before = host.OpenCount("C:\\RA\\FILES.RA");
  LoadAreasOfViews(host, loads);
  EXPECT_EQ(host.OpenCount("C:\\RA\\FILES.RA"), opens_before + 1);

  std::vector<std::size_t> selected;
  for (std::size_t v = 0; v < callers.size(); ++v) {
    // The comparison run gets a host and a BbsLoad of its own, so nothing from the joint loading
    // can carry over into the expected values.
    testing::FakeHost alone_host;
    AddBbs(alone_host, bbs, "C:\\RA\\");
    BbsLoad alone;
    alone.Bbs.BbsDir = "C:\\RA\\";
    std::vector<AreaDecision> alone_decisions;
    LoadGroups(alone_host, alone.Bbs, alone.Cursor);
    LoadAreas(alone_host, callers[v], alone.Bbs, alone.Cursor, &alone_decisions);
    const BbsLoad& mine = together[v];
    EXPECT_EQ(mine.Bbs.AreasPath, alone.Bbs.AreasPath) << v;
    // Sizes are asserted, not just expected, because the loop below indexes both lists and would
    // run past the end of a shorter one.
    ASSERT_EQ(mine.Bbs.AreaList.size(), alone.Bbs.AreaList.size()) << v;
    for (std::size_t i = 0; i < mine.Bbs.AreaList.size(); ++i) {
      EXPECT_EQ(mine.Bbs.AreaList[i].AreaNumber, alone.Bbs.AreaList[i].AreaNumber) << v;
      EXPECT_EQ(mine.Bbs.AreaList[i].Bytes, alone.Bbs.AreaList[i].Bytes) << v;
    }
    EXPECT_EQ(mine.Cursor.CurrentArea.Bytes, alone.Cursor.CurrentArea.Bytes) << v;
    EXPECT_EQ(mine.Cursor.CurrentAreaEntry, alone.Cursor.CurrentAreaEntry) << v;
    EXPECT_EQ(mine.Cursor.CurrentGroup, alone.Cursor.CurrentGroup) << v;
    ASSERT_EQ(decisions[v].size(), alone_decisions.size()) << v;
    for (std::size_t i = 0; i < alone_decisions.size(); ++i) {
      EXPECT_EQ(decisions[v][i].Access.Verdict, alone_decisions[i].Access.Verdict) << v;
    }
    selected.push_back(mine.Bbs.AreaList.size());
  }
  // The views differ, or the test would show nothing.
  EXPECT_EQ(selected, (std::vector<std::size_t>{1, 3, 5}));
}

// With no records there is nothing to be current: both indexes must stay without a value instead
// of becoming 0, which would name a first entry that does not exist.
TEST(LoadAreas, EmptyFilesGiveEmptyLists) {
  testing::FakeHost host;
  AddBbs(host, BbsPlan{});
  BbsLoad loaded;
  LoadGroups(host, loaded.Bbs, loaded.Cursor);
  LoadAreas(host, loaded.Caller, loaded.Bbs, loaded.Cursor);
  EXPECT_TRUE(loaded.Bbs.GroupList.empty());
  EXPECT_TRUE(loaded.Bbs.AreaList.empty());
  EXPECT_EQ(loaded.Cursor.CurrentGroup, std::nullopt);
  EXPECT_EQ(loaded.Cursor.CurrentAreaEntry, std::nullopt);
}

TEST(LoadAreas, ManyRecordsAndTheHighestGroupNumber) {
  testing::FakeHost host;
  BbsPlan bbs;
  bbs.Groups.resize(3);
  AddBbs(host, bbs);
  // Group 65535 is far beyond the three groups, so it counts as no group and no flag or security
  // of a group is tested.
  FileAreaRecord record = mkbbs::EncodeArea(Area(0, 65535));
  std::string files;
  for (int i = 0; i < 70000; ++i) files.append(reinterpret_cast<const char*>(record.Bytes.data()), 168);
  // Replaces the FILES.RA written by AddBbs with 70000 equal records of 168 bytes, more than
  // 16-bit area numbers can count.
  host.AddFile("FILES.RA", files);
  BbsLoad loaded;
  LoadGroups(host, loaded.Bbs, loaded.Cursor);
  LoadAreas(host, loaded.Caller, loaded.Bbs, loaded.Cursor);
  // Area numbers are 16 bits: the records behind area 65535 have none and
  // are not listed (they would name the files of areas 1 and on again).
  ASSERT_EQ(loaded.Bbs.AreaList.size(), 65535u);
  EXPECT_EQ(loaded.Bbs.AreaList.back().AreaNumber, 65535);
  // Still the last group from LoadGroups, since none of the areas looked one up.
  EXPECT_EQ(loaded.Cursor.CurrentGroup, 2u);
}

// Record files whose reads or closes fail, or whose length is absurd.
class FailingRecordHost : public testing::FakeHost {
 public:
  // Gives the length it is told, whatever it can deliver, so a loader can be shown a size that its
  // reads never bear out.
  class File : public RecordFile {
   public:
    File(std::uint64_t length, int read_error, int close_error)
        : length_(length), read_error_(read_error), close_error_(close_error) {}
    std::uint64_t Length() override { return length_; }
    FileIdentity Identity() override { return {}; }
    int Close() override { return close_error_; }
    const HostFailure& Failure() const override { return failure_; }

   private:
    // Bytes are announced just when a read error is set, and until the first read. With no read
    // error the file ends at once, and the close is the first thing that can fail.
    bool BytesRemainBeyondLent() override { return remain_ && read_error_ != 0; }
    int ReadRecordBeyondLent(unsigned char*) override {
      // Cleared so that a caller who goes on reading after the error would find the end of the
      // file and not loop for ever.
      remain_ = false;
      return read_error_;
    }

    HostFailure failure_;
    std::uint64_t length_;
    int read_error_, close_error_;
    bool remain_ = true;
  };
  Opened<RecordFile> OpenRecordFile(std::string_view path, std::size_t size) override {
    // Paths are compared in their normalised form, so Failing must be written that way. Other
    // files go to the fake host, which lets LoadGroups succeed on its empty file when FILES.RA is
    // the one that fails.
    if (FakeHost::Normalise(path) != Failing) return FakeHost::OpenRecordFile(path, size);
    return {std::make_unique<File>(FileLength, ReadError, CloseError), 0, {}, {}};
  }
  std::string Failing;
  std::uint64_t FileLength = 0;
  int ReadError = 0, CloseError = 0;
};

TEST(LoadAreas, ReadAndCloseErrorsEndTheRunWithTheirNumber) {
  struct Case {
    const char* File;
    std::uint64_t Length;
    int ReadError, CloseError, Code;
  };
  // Each row sets at most one of the two errors, so the code that ends the run can come from one
  // place only. The row with length 2 to the 62nd sets neither.
  const Case cases[] = {
      {"FGROUPS.RA", 153, dos::kGeneralFailure, 0, dos::kGeneralFailure},
      {"FGROUPS.RA", 0, 0, dos::kAccessDenied, dos::kAccessDenied},
      {"FILES.RA", 168, dos::kDriveNotReady, 0, dos::kDriveNotReady},
      {"FILES.RA", 0, 0, dos::kGeneralFailure, dos::kGeneralFailure},
      // A length no file could have asks for no memory up front.
      {"FGROUPS.RA", std::uint64_t{1} << 62, 0, 0, -1},
  };
  for (const Case& c : cases) {
    FailingRecordHost host;
    AddBbs(host, BbsPlan{});
    host.Failing = c.File;
    host.FileLength = c.Length;
    host.ReadError = c.ReadError;
    host.CloseError = c.CloseError;
    BbsLoad loaded;
    // Both loaders run inside the one call, because which of them meets the failing file depends
    // on the row.
    EXPECT_EQ(testing::EndCodeOf([&] {
                LoadGroups(host, loaded.Bbs, loaded.Cursor);
                LoadAreas(host, loaded.Caller, loaded.Bbs, loaded.Cursor);
              }),
              c.Code)
        << c.File << " " << c.ReadError << " " << c.CloseError;
  }
}

// Whole runs: the stops for missing, unopenable and damaged BBS files.
TEST(LoadAreas, MissingUnopenableAndDamagedFilesEndTheRun) {
  // At most one of the three file names is set in a row; a null pointer skips that kind of damage.
  struct Case {
    const char* What;
    const char* Remove;
    const char* Unopenable;
    const char* AppendTo;
    int Code;
    std::string ConsoleEnd;
  };
  const Case cases[] = {
      {"no FGROUPS.RA", "FGROUPS.RA", nullptr, nullptr, 1, "Cannot find FGROUPS.RA"},
      {"no FILES.RA", "FILES.RA", nullptr, nullptr, 1, "Cannot find FILES.RA"},
      {"FGROUPS.RA locked", nullptr, "FGROUPS.RA", nullptr, 1, "Cannot access .\\FGROUPS.RA"},
      {"FILES.RA locked", nullptr, "FILES.RA", nullptr, 1, "Cannot access .\\FILES.RA"},
      {"FILES.RA of a partial record", nullptr, nullptr, "FILES.RA", 100,
       "Runtime error 100 at LoadAreas.\n"},
      {"FGROUPS.RA of a partial record", nullptr, nullptr, "FGROUPS.RA", 100,
       "Runtime error 100 at LoadGroups.\n"},
  };
  for (const Case& c : cases) {
    testing::FakeHost host;
    BbsPlan bbs;
    bbs.Groups.resize(2);
    bbs.Areas.resize(2);
    AddBbs(host, bbs);
    if (c.Remove) host.RemoveFile(c.Remove);
    if (c.Unopenable) host.SetOpenError(c.Unopenable, dos::kAccessDenied);
    // Three bytes added behind two whole records leave a remainder that is no full record, which
    // must end the run with 100 and not be dropped in silence.
    if (c.AppendTo) host.AddFile(c.AppendTo, host.FileBytes(c.AppendTo) + "xyz");
    EXPECT_EQ(RunParvel(host), c.Code) << c.What;
    const std::string& text = host.Screen.Text;
    // Earlier output may stand before the message, so just the end of the screen is compared. The
    // size is tested first because the subtraction is unsigned: a shorter text would wrap to a
    // huge position, and compare would throw.
    EXPECT_TRUE(text.size() >= c.ConsoleEnd.size() &&
                text.compare(text.size() - c.ConsoleEnd.size(), std::string::npos,
                             c.ConsoleEnd) == 0)
        << c.What << ": " << text;
  }
}

}  // namespace
}  // namespace parvel
