// A run that touches every kind of file operation, for the loops that fail
// its operations and allocations one at a time: a BBS under C:\RA with three
// areas in two groups (one area without descriptions), old and new files
// with descriptions (one longer than the block it is read in), a settings file, all four templates and the lists of an
// earlier run.
#pragma once

#include <map>
#include <string>

#include "mkbbs/bbs_writer.h"
#include "support/fake_host.h"

namespace parvel::testing {

inline std::map<std::string, std::string> RepresentativeFiles() {
  mkbbs::BbsPlan bbs;
  bbs.BbsName = "The Harbour";
  bbs.SysopName = "Sam Sysop";
  bbs.FileBasePath = "C:\\RA\\FILES";
  bbs.Groups = {mkbbs::GroupPlan{"Main", 0, {}, {}}, mkbbs::GroupPlan{"Games", 0, {}, {}}};
  auto file = [](std::string name, mkbbs::DosDateTime date, std::string description) {
    mkbbs::FilePlan plan;
    plan.Name = std::move(name);
    plan.Size = 3000;
    plan.FileDate = date;
    plan.TimesDownloaded = 7;
    plan.Uploader = "Modem Rider";
    plan.Description = std::move(description);
    return plan;
  };
  mkbbs::AreaPlan& utilities = bbs.Areas.emplace_back();
  utilities.Name = "Utilities";
  utilities.Group = 1;
  utilities.Files = {file("OLD.ZIP", {1995, 6, 1}, "An old tool\r\nwith two lines"),
                     file("NEW.ZIP", {1996, 3, 1}, "A new tool")};
  mkbbs::AreaPlan& games = bbs.Areas.emplace_back();
  games.Name = "Games";
  games.Group = 2;
  std::string long_description;
  for (int line = 0; line < 6; ++line) long_description += std::string(250, static_cast<char>('a' + line)) + "\r\n";
  games.Files = {file("GAME.ZIP", {1996, 2, 28}, long_description),
                 file("", {1996, 3, 2}, "orphan")};
  mkbbs::AreaPlan& bare = bbs.Areas.emplace_back();
  bare.Name = "Bare";
  bare.WriteDescriptions = false;
  bare.Files = {file("BARE.ZIP", {1996, 3, 3}, "")};

  std::map<std::string, std::string> files;
  for (auto& [key, bytes] : mkbbs::BuildBbsFiles(bbs)) {
    files[key.rfind("C:\\", 0) == 0 ? key : "C:\\RA\\" + key] = std::move(bytes);
  }
  files["PARVEL.CFG"] = "DAYSBACK 10\r\nIGNORE Nobody\r\nLISTTEXT All files\r\n";
  files["HEADER.TXT"] = "@B @D @L\r\n";
  files["AHEADER.TXT"] = "== @A (@G) ==\r\n";
  files["AFOOTER.TXT"] = "-- @F files, @Kk\r\n";
  files["FOOTER.TXT"] = "@N areas\r\n";
  files["ALLFILES.LST"] = "earlier all\r\n";
  files["NEWFILES.LST"] = "earlier new\r\n";
  return files;
}

// The same run with every output for today's callers: the lists in UTF-8,
// the web page, the JSON document and its lines, the web site (two pages
// an area), and the lists as a ZIP and a gzip archive, each with an
// earlier one.
inline std::map<std::string, std::string> RepresentativeFilesWithOutputs() {
  std::map<std::string, std::string> files = RepresentativeFiles();
  files["PARVEL.CFG"] +=
      "CHARSET UTF-8\r\nHTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\nJSONLINES FILES.JSONL\r\n"
      "HTMLDIR WEB\r\nHTMLPAGE 1\r\nALLFILESZIP ALLFILES.ZIP\r\nNEWFILESZIP NEWFILES.GZ\r\n";
  files["FILES.HTML"] = "earlier page\r\n";
  files["ALLFILES.ZIP"] = "earlier all-files archive";
  files["NEWFILES.GZ"] = "earlier new-files archive";
  files["FILES.JSON"] = "earlier document\r\n";
  files["FILES.JSONL"] = "earlier lines\n";
  files["WEB\\.PARVEL-SITE"] = "earlier site\n";
  files["WEB\\INDEX.HTML"] = "earlier index\n";
  files["WEB\\AREA-9.HTML"] = "an area gone since\n";
  return files;
}

// A host holding `files`, with RA set to C:\RA.
inline void SetUpRepresentativeHost(FakeHost& host,
                                    const std::map<std::string, std::string>& files) {
  for (const auto& [key, bytes] : files) host.AddFile(key, bytes);
  host.Environment["RA"] = "C:\\RA";
}

}  // namespace parvel::testing
