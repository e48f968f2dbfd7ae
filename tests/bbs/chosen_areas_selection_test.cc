// The areas the settings choose (AREAS, SKIPAREAS) against the records of
// FILES.RA: "not chosen" is a verdict of its own, decided before the access
// filter, whose rules still hold for the chosen areas.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bbs/area_selection.h"
#include "mkbbs/bbs_writer.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

AreaRange Range(std::uint16_t first, std::uint16_t last, std::uint32_t line) {
  return {first, last, line};
}

TEST(ChosenAreas, AreasLimitAndSkipAreasTakesAway) {
  struct Case {
    const char* What;
    AreaChoice Choice;
    std::vector<std::optional<std::uint32_t>> Areas1To6;  // none: chosen
  };
  const std::optional<std::uint32_t> kChosen;
  const std::optional<std::uint32_t> kNotNamed = 0;
  const Case cases[] = {
      {"no line", {}, {kChosen, kChosen, kChosen, kChosen, kChosen, kChosen}},
      {"AREAS 2-3 5",
       {"", true, {Range(2, 3, 1), Range(5, 5, 1)}, {}},
       {kNotNamed, kChosen, kChosen, kNotNamed, kChosen, kNotNamed}},
      {"SKIPAREAS 1 4-6 on lines 2 and 7",
       {"", false, {}, {Range(1, 1, 2), Range(4, 6, 7)}},
       {2, kChosen, kChosen, 7, 7, 7}},
      {"AREAS 1-5, SKIPAREAS 2-9: the first line that leaves it out",
       {"", true, {Range(1, 5, 1)}, {Range(2, 9, 3), Range(3, 3, 4)}},
       {kChosen, 3, 3, 3, 3, kNotNamed}},
      {"an AREAS line that named nothing",
       {"", true, {}, {}},
       {kNotNamed, kNotNamed, kNotNamed, kNotNamed, kNotNamed, kNotNamed}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t number = 1; number <= 6; ++number) {
      EXPECT_EQ(UnchosenBy(c.Choice, number), c.Areas1To6[number - 1])
          << c.What << ", area " << number;
    }
  }
}

// A board of five areas in group 1, area 4 above the caller's level.
class ChosenAreasLoad : public ::testing::Test {
 protected:
  ChosenAreasLoad() {
    mkbbs::BbsPlan bbs;
    bbs.Groups = {mkbbs::GroupPlan{"one", 0, {}, {}}, mkbbs::GroupPlan{"two", 0, {}, {}}};
    for (int i = 0; i < 5; ++i) {
      mkbbs::AreaPlan area;
      area.Group = i == 4 ? 2 : 1;
      area.Security = i == 3 ? 50 : 0;
      bbs.Areas.push_back(area);
    }
    for (const auto& [key, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(key, bytes);
    LoadGroups(host, data, cursor);
  }
  std::vector<AreaDecision> Load() {
    std::vector<AreaDecision> decisions;
    LoadAreas(host, caller, data, cursor, &decisions);
    return decisions;
  }

  testing::FakeHost host;
  BbsData data;
  AreaCursor cursor;
  CallerView caller;
};

TEST_F(ChosenAreasLoad, TheChosenAreasStillMeetTheAccessFilter) {
  caller.Areas = {"PARVEL.CFG", true, {Range(2, 5, 1)}, {Range(3, 3, 2)}};
  const std::vector<AreaDecision> decisions = Load();
  ASSERT_EQ(decisions.size(), 5u);
  const AreaVerdict expected[] = {AreaVerdict::NotChosen, AreaVerdict::Selected,
                                  AreaVerdict::NotChosen, AreaVerdict::AreaSecurity,
                                  AreaVerdict::Selected};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(decisions[i].Access.Verdict, expected[i]) << i;
  EXPECT_EQ(decisions[0].Access.ChoiceLine, 0u);
  EXPECT_EQ(decisions[2].Access.ChoiceLine, 2u);
  ASSERT_EQ(data.AreaList.size(), 2u);
  EXPECT_EQ(data.AreaList[0].AreaNumber, 2);
  EXPECT_EQ(data.AreaList[1].AreaNumber, 5);
  EXPECT_EQ(data.AreaRecords, 5u);
}

// An area not chosen meets no filter: its group does not become the run's
// current group, which the run footer's codes show.
TEST_F(ChosenAreasLoad, AnAreaNotChosenLeavesTheCurrentGroup) {
  caller.Areas = {"PARVEL.CFG", false, {}, {Range(5, 5, 1)}};
  Load();
  EXPECT_EQ(cursor.CurrentGroup, 0u);
  caller.Areas = {};
  Load();
  EXPECT_EQ(cursor.CurrentGroup, 1u);
}

}  // namespace
}  // namespace parvel
