// The web site's directory on POSIX: written beside the path, put in its
// place whole at the commit, the earlier site kept whole until then and
// removed after it without following a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/posix_site_directory.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::unique_ptr<SiteDirectory> Create(const std::string& path) {
  Opened<SiteDirectory> opened = CreatePosixSiteDirectory(path);
  EXPECT_EQ(opened.Error, 0) << path << " " << opened.Failure.Reason;
  return std::move(opened.File);
}

void WritePage(SiteDirectory& site, const std::string& name, const std::string& bytes) {
  ASSERT_EQ(site.StartFile(name), 0);
  ASSERT_EQ(site.Write(bytes), 0);
}

class SiteDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDirectory("WEB");
    dir.Write("WEB/.parvel-site", "mark");
    dir.Write("WEB/index.html", "earlier index");
    dir.MakeDirectory("WEB/more");
    dir.Write("WEB/more/page.html", "earlier page");
  }
  // The site after a run that wrote `index` and a page larger than a buffer.
  std::unique_ptr<SiteDirectory> NewSite() {
    auto site = Create(dir / "WEB");
    if (site == nullptr) return site;
    WritePage(*site, "index.html", "new index");
    WritePage(*site, "area-1.html", std::string(200 * 1024, 'a'));
    EXPECT_EQ(site->Flush(), 0);
    return site;
  }
  std::string Listing(const std::string& name = "") {
    std::string listing;
    for (const std::string& entry : testing::DirectoryEntries(dir / name)) listing += entry + " ";
    return listing;
  }

  TempDir dir;
};

TEST_F(SiteDirectoryTest, TheNewSiteTakesThePlaceWholeAtTheCommit) {
  auto site = NewSite();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(dir.Read("WEB/index.html"), "earlier index");
  ASSERT_EQ(site->Commit(), 0);
  EXPECT_EQ(dir.Read("WEB/index.html"), "new index");
  EXPECT_EQ(dir.Read("WEB/area-1.html"), std::string(200 * 1024, 'a'));
  EXPECT_EQ(Listing("WEB"), ".parvel-site area-1.html index.html ");
  // The earlier site goes at the settling, and nothing is left beside.
  EXPECT_EQ(site->Settle(false), 0);
  EXPECT_EQ(site->Settle(true), 0);
  EXPECT_EQ(Listing(), "WEB ");
  site.reset();
  EXPECT_EQ(Listing(), "WEB ");
}

TEST_F(SiteDirectoryTest, WithoutACommitTheEarlierSiteStaysAndNothingIsLeft) {
  NewSite().reset();
  EXPECT_EQ(Listing(), "WEB ");
  EXPECT_EQ(Listing("WEB"), ".parvel-site index.html more ");
  EXPECT_EQ(dir.Read("WEB/more/page.html"), "earlier page");
}

TEST_F(SiteDirectoryTest, RestorePutsTheEarlierSiteBack) {
  auto site = NewSite();
  ASSERT_NE(site, nullptr);
  ASSERT_EQ(site->Commit(), 0);
  ASSERT_EQ(site->Restore(), 0);
  EXPECT_EQ(dir.Read("WEB/index.html"), "earlier index");
  site.reset();
  EXPECT_EQ(Listing(), "WEB ");
  EXPECT_EQ(dir.Read("WEB/more/page.html"), "earlier page");
  // Where there was none, the path is free again.
  fs::remove_all(dir / "WEB");
  site = NewSite();
  ASSERT_EQ(site->Commit(), 0);
  EXPECT_EQ(dir.Read("WEB/index.html"), "new index");
  ASSERT_EQ(site->Restore(), 0);
  site.reset();
  EXPECT_EQ(Listing(), "");
}

// The earlier site is removed through its own directories: a link in it
// goes, what it leads to stays.
TEST_F(SiteDirectoryTest, RemovingTheEarlierSiteFollowsNoLink) {
  dir.MakeDirectory("KEEP");
  dir.Write("KEEP/file", "kept");
  fs::create_directory_symlink(dir / "KEEP", dir / "WEB/linked");
  fs::create_symlink(dir / "KEEP/file", dir / "WEB/linked-file");
  auto site = NewSite();
  ASSERT_EQ(site->Commit(), 0);
  ASSERT_EQ(site->Settle(false), 0);
  EXPECT_EQ(dir.Read("KEEP/file"), "kept");
  EXPECT_EQ(Listing(), "KEEP WEB ");
}

// What a killed run left beside the path, a directory with the mark, goes
// when the next site is made; a directory without the mark stays.
TEST_F(SiteDirectoryTest, CreationRemovesTheNewSitesOfKilledRuns) {
  dir.MakeDirectory(".WEB-abcdef");
  dir.Write(".WEB-abcdef/.parvel-site", "mark");
  dir.Write(".WEB-abcdef/index.html", "half a site");
  dir.MakeDirectory(".WEB-ghijkl");
  dir.Write(".WEB-ghijkl/mine", "not a site");
  auto site = NewSite();
  EXPECT_EQ(testing::PathExists(dir / ".WEB-abcdef"), false);
  EXPECT_EQ(testing::PathExists(dir / ".WEB-ghijkl/mine"), true);
}

// A path that names a file, or a file put there since the site was made,
// is never replaced.
TEST_F(SiteDirectoryTest, AFileAtThePathIsNeverReplaced) {
  dir.Write("FILE.HTM", "a file");
  Opened<SiteDirectory> opened = CreatePosixSiteDirectory(dir / "FILE.HTM");
  EXPECT_EQ(opened.File, nullptr);
  EXPECT_NE(opened.Error, 0);
  fs::remove_all(dir / "WEB");
  auto site = NewSite();
  dir.Write("WEB", "put there since");
  EXPECT_NE(site->Commit(), 0);
  EXPECT_EQ(site->Failure().Path, dir / "WEB");
  site.reset();
  EXPECT_EQ(dir.Read("WEB"), "put there since");
  EXPECT_EQ(Listing(), "FILE.HTM WEB ");
}

TEST_F(SiteDirectoryTest, ThePlaceSaysWhatIsThere) {
  dir.MakeDirectory("EMPTY");
  dir.MakeDirectory("SERVED");
  dir.Write("SERVED/index.html", "");
  fs::create_directory_symlink(dir / "WEB", dir / "LINK");
  const SitePlace web = InspectPosixSitePlace(dir / "WEB/");
  EXPECT_TRUE(web.Exists && web.Directory && web.Marked && !web.Empty);
  EXPECT_TRUE(SameFile(InspectPosixSitePlace(dir / "LINK").Identity, web.Identity));
  const SitePlace empty = InspectPosixSitePlace(dir / "EMPTY");
  EXPECT_TRUE(empty.Directory && empty.Empty && !empty.Marked);
  const SitePlace served = InspectPosixSitePlace(dir / "SERVED");
  EXPECT_TRUE(served.Directory && !served.Empty && !served.Marked);
  EXPECT_TRUE(InspectPosixSitePlace(dir / "WEB/index.html").Exists);
  EXPECT_FALSE(InspectPosixSitePlace(dir / "WEB/index.html").Directory);
  EXPECT_FALSE(InspectPosixSitePlace(dir / "NONE").Exists);
}

TEST_F(SiteDirectoryTest, ADirectoryHoldsWhatLiesBelowIt) {
  fs::create_directory_symlink(dir / "WEB/more", dir / "INTO");
  const FileIdentity web = InspectPosixSitePlace(dir / "WEB").Identity;
  EXPECT_TRUE(PosixDirectoryHolds(web, dir / "WEB"));
  EXPECT_TRUE(PosixDirectoryHolds(web, dir / "WEB/index.html"));
  EXPECT_TRUE(PosixDirectoryHolds(web, dir / "WEB/more/page.html"));
  EXPECT_TRUE(PosixDirectoryHolds(web, dir / "WEB/more/not-there"));
  EXPECT_TRUE(PosixDirectoryHolds(web, dir / "INTO/page.html"));  // links followed
  EXPECT_FALSE(PosixDirectoryHolds(web, dir.path()));
  EXPECT_FALSE(PosixDirectoryHolds(web, dir / "INTO-NOT"));
  EXPECT_FALSE(PosixDirectoryHolds(web, "/"));
  const FileIdentity root = InspectPosixSitePlace("/").Identity;
  EXPECT_TRUE(PosixDirectoryHolds(root, dir / "WEB/index.html"));
}

}  // namespace
}  // namespace parvel
