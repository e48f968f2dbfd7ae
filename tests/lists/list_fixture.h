// The parts of a run that the listing reads and writes, over a FakeHost, with
// a BBS written by the BBS writer and both lists open, for the tests of the
// area listing and template expansion.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/bbs_data.h"
#include "lists/area_listing.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"
#include "lists/template_expansion.h"
#include "mkbbs/bbs_writer.h"
#include "settings/list_settings.h"
#include "support/crlf_lines.h"
#include "support/early_end.h"
#include "support/fake_host.h"

namespace parvel::testing {

class ListFixture : public ::testing::Test {
 protected:
  ListFixture() { bbs.FileBasePath = "FILES"; }

  // Puts the BBS files into the host and the parts as the run would hold
  // them just before the first area: the groups and areas loaded (the last
  // area the one in hand), the cutoff set and both lists created.
  void Build() {
    for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
    loaded.BbsConfig = mkbbs::EncodeConfig(bbs);
    loaded.FileBaseDir = "FILES\\";
    cutoff_stamp = mkbbs::PackStamp(cutoff);
    for (const mkbbs::GroupPlan& group : bbs.Groups) {
      loaded.GroupList.push_back(mkbbs::EncodeGroup(group));
    }
    for (std::size_t i = 0; i < bbs.Areas.size(); ++i) {
      loaded.AreaList.push_back(
          MakeAreaEntry(mkbbs::EncodeArea(bbs.Areas[i]), static_cast<std::uint16_t>(i + 1)));
      cursor.Area.CurrentArea = AreaRecordOf(loaded.AreaList.back());
      cursor.Area.CurrentAreaEntry = i;
    }
    all_files = host.CreateListFile("ALLFILES.LST").File;
    new_files = host.CreateListFile("NEWFILES.LST").File;
    lists.Views[0].AllFilesList = all_files.get();
    lists.Views[0].NewFilesList = new_files.get();
  }

  mkbbs::AreaPlan& AddArea(std::string name, std::uint16_t group = 0) {
    mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
    area.Name = std::move(name);
    area.Group = group;
    return area;
  }
  void AddGroup(std::string name) { bbs.Groups.emplace_back().Name = std::move(name); }

  void Select(std::size_t index) {
    cursor.Area.CurrentArea = AreaRecordOf(loaded.AreaList[index]);
    cursor.Area.CurrentAreaEntry = index;
  }

  ListingInput Input() const { return {settings, loaded, today_text, cutoff_stamp}; }
  void Process() { ProcessArea(host, Input(), cursor, lists); }
  void CopyRun(std::string_view name) {
    CopyRunTemplate(host, Input(), cursor, lists, name,
                    name == "FOOTER.TXT" ? RunTemplatePlace::Footer : RunTemplatePlace::Header);
  }
  void CopyArea(std::string_view name, ListKind kind = ListKind::AllFiles) {
    ListFile& list =
        kind == ListKind::AllFiles ? *lists.Views[0].AllFilesList : *lists.Views[0].NewFilesList;
    CopyTemplate(host, Input(), cursor, name, {{list, kind}}, TemplateScope::Area);
  }

  // The lists as written so far.
  std::string All() {
    EXPECT_EQ(lists.Views[0].AllFilesList->Commit(), 0);
    return host.FileBytes("ALLFILES.LST");
  }
  std::string New() {
    EXPECT_EQ(lists.Views[0].NewFilesList->Commit(), 0);
    return host.FileBytes("NEWFILES.LST");
  }

  mkbbs::BbsPlan bbs;
  mkbbs::DosDateTime cutoff{1996, 11, 1};
  FakeHost host;
  ListSettings settings;
  BbsData loaded;
  std::string today_text;
  std::uint32_t cutoff_stamp = 0;
  ListingCursor cursor;
  std::unique_ptr<ListFile> all_files;
  std::unique_ptr<ListFile> new_files;
  OutputSet lists;
};

}  // namespace parvel::testing
