// The new files' sorted runs: whatever the bounds, the merge gives every
// entry once, newest first and ties in the order added, as often as asked;
// a failed scratch file ends the run.
#include "lists/new_file_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "host/dos_error.h"
#include "support/early_end.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

struct Kept {
  std::uint32_t Stamp;
  std::uint64_t Order;
  std::string Name;
  std::string Description;
  bool operator==(const Kept&) const = default;
};

// `count` entries of a few stamps, so that many tie, with texts of varied length.
std::vector<Kept> Entries(std::size_t count) {
  std::mt19937 random(7);
  std::vector<Kept> entries;
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back({static_cast<std::uint32_t>(random() % 9) * 0x10000u, i,
                       "F" + std::to_string(i), std::string(random() % 300, 'a' + i % 26)});
  }
  return entries;
}

std::vector<Kept> Merged(NewFileRuns& runs) {
  std::vector<Kept> out;
  runs.Merge([&](const NewFileEntry& entry) {
    out.push_back(
        {entry.Stamp, entry.Order, std::string(entry.Name), std::string(entry.Description)});
    EXPECT_EQ(entry.Cells, "<td>" + std::string(entry.Name) + "</td>");
    EXPECT_EQ(entry.AreaNumber, entry.Order % 7);
    return true;
  });
  return out;
}

void Add(NewFileRuns& runs, const Kept& kept) {
  NewFileEntry entry;
  entry.Stamp = kept.Stamp;
  entry.Order = kept.Order;
  entry.AreaNumber = static_cast<std::uint16_t>(kept.Order % 7);
  const std::string cells = "<td>" + kept.Name + "</td>";
  entry.Cells = cells;
  entry.Name = kept.Name;
  entry.Description = kept.Description;
  runs.Add(entry);
}

// In memory alone, in runs on scratch files, and with so many runs that
// runs of a level are merged on the way: the runs left are those of a
// counter in base `most_runs`, a few of each level.
TEST(NewFileRunsTest, TheMergeGivesEveryEntryNewestFirstTiesInOrder) {
  const std::vector<Kept> entries = Entries(500);
  std::vector<Kept> expected = entries;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Kept& a, const Kept& b) { return a.Stamp > b.Stamp; });
  for (const auto& [run_bytes, most_runs, most_left] :
       {std::tuple<std::size_t, std::size_t, std::size_t>{1 << 20, 32, 0},
        {4096, 1000, 999},
        {4096, 3, 6},
        {1, 2, 9}}) {
    testing::FakeHost host;
    NewFileRuns runs(host, "WEB", run_bytes, most_runs);
    for (const Kept& kept : entries) Add(runs, kept);
    EXPECT_EQ(runs.Count(), entries.size());
    EXPECT_EQ(Merged(runs), expected) << run_bytes << " " << most_runs;
    EXPECT_EQ(Merged(runs), expected) << "again";
    EXPECT_EQ(runs.Runs() > 0, most_left > 0);
    EXPECT_LE(runs.Runs(), most_left);
  }
}

TEST(NewFileRunsTest, AMergeThatIsStoppedGivesNoMore) {
  testing::FakeHost host;
  NewFileRuns runs(host, "WEB", 4096, 32);
  for (const Kept& kept : Entries(200)) Add(runs, kept);
  int taken = 0;
  runs.Merge([&](const NewFileEntry&) { return ++taken < 3; });
  EXPECT_EQ(taken, 3);
}

// A scratch file that cannot be made, written or read ends the run with
// the run-time error of the step.
TEST(NewFileRunsTest, AFailedScratchFileEndsTheRun) {
  const std::vector<Kept> entries = Entries(100);
  for (int nth = 1;; ++nth) {
    testing::FakeHost host;
    host.FailOperation(nth, dos::kAccessDenied);
    NewFileRuns runs(host, "WEB", 2048, 3);
    const testing::EarlyEnd end = testing::EarlyEndOf([&] {
      for (const Kept& kept : entries) Add(runs, kept);
      Merged(runs);
    });
    if (host.OperationCount() < nth) {
      EXPECT_EQ(end.Code, -1);
      EXPECT_GT(nth, 10);
      break;
    }
    EXPECT_EQ(end.Code, dos::kAccessDenied) << nth;
    EXPECT_TRUE(end.Location == "CreateOutput" || end.Location == "WriteScratch" ||
                end.Location == "ReadScratch")
        << end.Location;
  }
}

}  // namespace
}  // namespace parvel
