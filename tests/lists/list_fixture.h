// A run state over a FakeHost, with a BBS written by the BBS writer and both
// lists open, for the tests of the area listing and template expansion.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mkbbs/bbs_writer.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "support/fake_host.h"

namespace parvel::testing {

// CR LF after every line.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class ListFixture : public ::testing::Test {
 protected:
  ListFixture() { bbs.file_base_path = "FILES"; }

  // Puts the BBS files into the host and the state as the run would hold
  // them just before the first area: the groups and areas loaded (the last
  // area the one in hand), the cutoff set and both lists created.
  void Build() {
    for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
    state.BbsConfig = mkbbs::EncodeConfig(bbs);
    state.FileBaseDir = "FILES\\";
    state.CutoffStamp = mkbbs::PackStamp(cutoff);
    for (const mkbbs::GroupPlan& group : bbs.groups) {
      state.GroupList.push_back(mkbbs::EncodeGroup(group));
    }
    for (std::size_t i = 0; i < bbs.areas.size(); ++i) {
      state.AreaList.push_back({mkbbs::EncodeArea(bbs.areas[i]), static_cast<std::uint16_t>(i + 1)});
      state.CurrentArea = state.AreaList.back().record;
      state.CurrentAreaEntry = i;
    }
    state.AllFilesList = host.CreateListFile("ALLFILES.LST").file;
    state.NewFilesList = host.CreateListFile("NEWFILES.LST").file;
  }

  mkbbs::AreaPlan& AddArea(std::string name, std::uint16_t group = 0) {
    mkbbs::AreaPlan& area = bbs.areas.emplace_back();
    area.name = std::move(name);
    area.group = group;
    return area;
  }
  void AddGroup(std::string name) { bbs.groups.emplace_back().name = std::move(name); }

  void Select(std::size_t index) {
    state.CurrentArea = state.AreaList[index].record;
    state.CurrentAreaEntry = index;
  }

  // The lists as written so far.
  std::string All() {
    EXPECT_EQ(state.AllFilesList->Commit(), 0);
    return host.FileBytes("ALLFILES.LST");
  }
  std::string New() {
    EXPECT_EQ(state.NewFilesList->Commit(), 0);
    return host.FileBytes("NEWFILES.LST");
  }

  // Runs `step` and returns the exit code of the run-time error it ends
  // with, or -1 when it returns.
  template <class Step>
  int ExitCodeOf(Step step) {
    try {
      step();
    } catch (const RunEnd& end) {
      return end.exit_code;
    }
    return -1;
  }

  mkbbs::BbsPlan bbs;
  mkbbs::DosDateTime cutoff{1996, 11, 1};
  FakeHost host;
  RunState state{host};
};

}  // namespace parvel::testing
