#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "support/early_end.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using Fields = std::map<std::string, std::string>;

// Every setting of the run as text, so a case can name the ones it changes
// and all the others are checked to keep their initial values.
Fields FieldsOf(const ListSettings& settings) {
  std::string flags;
  for (std::uint8_t set : settings.Caller.RequiredFlags) flags += std::to_string(set) + ",";
  std::string ignored;
  for (const std::string& name : settings.IgnoreList.Names) ignored += "[" + name + "]";
  return {{"ALLFILES", settings.AllFilesPath},
          {"NEWFILES", settings.NewFilesPath},
          {"LISTTEXT", settings.ListText},
          {"NEWTEXT", settings.NewText},
          {"SECURITY", std::to_string(settings.Caller.SecurityLevel)},
          {"DAYSBACK", std::to_string(settings.DaysBack)},
          {"SHOWUPLOADER", settings.ShowUploader ? "yes" : "no"},
          {"FLAGS", flags},
          {"IGNORE", ignored},
          {"CHARSET", settings.Charset == TextCharset::Utf8 ? "UTF-8" : "CP437"},
          {"HTMLFILES", settings.HtmlFilesPath},
          {"JSONFILES", settings.JsonFilesPath},
          {"JSONLINES", settings.JsonLinesPath},
          {"HTMLDIR", settings.HtmlDirPath},
          {"HTMLPAGE", std::to_string(settings.HtmlPageFiles)},
          {"HTMLLINK", settings.HtmlLinkPattern},
          {"HTMLFEED", std::to_string(settings.HtmlFeedEntries)},
          {"HTMLURL", settings.HtmlSiteUrl},
          {"HTMLSEARCH", settings.HtmlSearch ? "yes" : "no"},
          {"ALLFILESZIP", settings.AllFilesZipPath},
          {"NEWFILESZIP", settings.NewFilesZipPath}};
}

Fields ReadSettings(const std::string& file_bytes) {
  testing::FakeHost host;
  host.AddFile("PARVEL.CFG", file_bytes);
  ListSettings settings;
  ReadSettingsFile(host, settings);
  return FieldsOf(settings);
}

struct SettingsCase {
  std::string File;
  Fields Changed;
};

TEST(SettingsFile, LinesSetTheirFields) {
  const std::string long_caption(70, 'c');
  const std::string long_name(300, 'n');
  std::string long_accents;
  for (int i = 0; i < 300; ++i) long_accents += "\xC3\xA9";
  const SettingsCase cases[] = {
      // Keywords in any case; values upper-cased.
      {"allfiles c:\\lists\\all.lst\r\n", {{"ALLFILES", "C:\\LISTS\\ALL.LST"}}},
      {"NewFiles new.lst", {{"NEWFILES", "NEW.LST"}}},
      // The delimiter behind the keyword stays unless it is a space.
      {"ALLFILES=X.LST\r\n", {{"ALLFILES", "=X.LST"}}},
      {"ALLFILES   X.LST  \r\n", {{"ALLFILES", "X.LST  "}}},
      {"ALLFILES X.LST ; old\r\n", {{"ALLFILES", "X.LST ; OLD"}}},
      // Blank values are taken as they are.
      {"ALLFILES\r\n", {{"ALLFILES", ""}}},
      {"LISTTEXT   \r\n", {{"LISTTEXT", "   "}}},
      // Fields keep their first 60 or 80 characters.
      {"NEWTEXT " + long_caption + "\r\n", {{"NEWTEXT", std::string(60, 'C')}}},
      {"LISTTEXT All files  \r\n", {{"LISTTEXT", "ALL FILES  "}}},
      {"NEWFILES " + long_caption + long_caption, {{"NEWFILES", std::string(80, 'C')}}},
      {"ALLFILES " + long_caption + long_caption, {{"ALLFILES", std::string(80, 'C')}}},
      // Comments, blank and unknown lines change nothing.
      {";SECURITY 100\r\n \r\n\r\n ;SECURITY 100\r\nSECURITYX 100\r\nFOO 1\r\n", {}},
      // Numbers.
      {"   SECURITY 100\r\n", {{"SECURITY", "100"}}},
      {"SECURITY=100\r\n", {{"SECURITY", "100"}}},
      {"SECURITY,100\r\n", {{"SECURITY", "100"}}},
      {"SECURITY~100 and more\r\n", {{"SECURITY", "100"}}},
      {"SECURITY\xE1" "100\r\n", {{"SECURITY", "100"}}},  // upper half from 154 separates
      {"SECURITY\x9A" "100\r\n", {{"SECURITY", "100"}}},
      {"SECURITY\x80 100\r\n", {}},                       // 128 to 153 do not
      {"SECURITY\x99" "100\r\n", {}},
      {"SECURITY 100X\r\n", {{"SECURITY", "0"}}},
      {"SECURITY\r\n", {{"SECURITY", "0"}}},
      {"SECURITY 9999999999\r\n", {{"SECURITY", "0"}}},
      {"SECURITY -1\r\n", {{"SECURITY", "65535"}}},
      {"SECURITY $64\r\n", {{"SECURITY", "100"}}},
      {"SECURITY +$ff\r\n", {{"SECURITY", "255"}}},
      {"DAYSBACK 000000000000000000030\r\n", {{"DAYSBACK", "30"}}},
      {"DAYSBACK $FFFFFFFF\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK -$10\r\n", {{"DAYSBACK", "65520"}}},
      {"DAYSBACK 2147483647\r\n", {{"DAYSBACK", "65535"}}},
      {"DAYSBACK 2147483648\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK -2147483648\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK -2147483649\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK 65537\r\n", {{"DAYSBACK", "1"}}},
      {"DAYSBACK +-7\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK $\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK -\r\n", {{"DAYSBACK", "0"}}},
      {"DAYSBACK 1E\r\n", {{"DAYSBACK", "0"}}},
      // Uploader display: only the word NO turns it off.
      {"SHOWUPLOADER no\r\n", {{"SHOWUPLOADER", "no"}}},
      {"SHOWUPLOADER NO more\r\n", {{"SHOWUPLOADER", "no"}}},
      {"SHOWUPLOADER=NO\r\n", {{"SHOWUPLOADER", "no"}}},
      {"SHOWUPLOADER NO\r\nSHOWUPLOADER\r\n", {}},
      {"SHOWUPLOADER NO\r\nSHOWUPLOADER NOPE\r\n", {}},
      // Flag masks: position p holding X is flag p.
      {"AFLAGS X-X\r\n", {{"FLAGS", "5,0,0,0,"}}},
      {"AFLAGS xo-X\r\n", {{"FLAGS", "9,0,0,0,"}}},
      {"BFLAGS XXXXXXXXXX\r\n", {{"FLAGS", "0,255,0,0,"}}},
      {"CFLAGS -------X\r\n", {{"FLAGS", "0,0,128,0,"}}},
      {"CFLAGS --------X\r\n", {}},
      {"AFLAGS\tX\r\n", {{"FLAGS", "2,0,0,0,"}}},
      {"DFLAGS=X\r\n", {{"FLAGS", "0,0,0,2,"}}},
      {"AFLAGS XXXX\r\nAFLAGS\r\nBFLAGS X\r\nBFLAGS OO--\r\n", {}},
      // Later lines win; ignored names add up, stored once.
      {"SECURITY 5\r\nSECURITY 7\r\n", {{"SECURITY", "7"}}},
      {"IGNORE John\r\nignore JOHN\r\nIGNORE Sysop\r\n", {{"IGNORE", "[JOHN][SYSOP]"}}},
      {"IGNORE  Ann  Lee  \r\n", {{"IGNORE", "[ANN  LEE  ]"}}},
      {"IGNORE   \r\n", {{"IGNORE", "[   ]"}}},
      {"IGNORE\r\n", {}},
      // Only the first 255 bytes of a line count; the next line reads normally.
      {"IGNORE " + long_name + "\r\nSECURITY 5\r\n",
       {{"IGNORE", "[" + std::string(248, 'N') + "]"}, {"SECURITY", "5"}}},
      // Line ends: CR LF, lone CR, lone LF; the last line needs none.
      {"SECURITY 5\rDAYSBACK 3\r", {{"SECURITY", "5"}, {"DAYSBACK", "3"}}},
      {"SECURITY 5\nDAYSBACK 3\nLISTTEXT x", {{"SECURITY", "5"}, {"DAYSBACK", "3"}, {"LISTTEXT", "X"}}},
      // Nothing after a Ctrl-Z is read.
      {"SECURITY 5\r\n\x1ASECURITY 7\r\n", {{"SECURITY", "5"}}},
      {"SECURITY 5\x1A" "5\r\nDAYSBACK 1\r\n", {{"SECURITY", "5"}}},
      // An empty file.
      {"", {}},
      // CHARSET UTF-8 holds for every line, those before it too; without it
      // the same bytes are CP437 as they stand. A line that is not UTF-8
      // is taken as CP437.
      {"LISTTEXT caf\xC3\xA9 \xE2\x94\x80\xE2\x82\xAC\r\ncharset utf-8\r\n",
       {{"LISTTEXT", "CAF\x82 \xC4?"}, {"CHARSET", "UTF-8"}}},
      {"LISTTEXT caf\xC3\xA9\r\n", {{"LISTTEXT", "CAF\xC3\xA9"}}},
      {"CHARSET UTF8\r\nIGNORE caf\x82\r\n", {{"IGNORE", "[CAF\x82]"}, {"CHARSET", "UTF-8"}}},
      {"CHARSET UTF-8\r\nCHARSET CP437\r\nLISTTEXT \xC3\xA9\r\n", {{"LISTTEXT", "\xC3\xA9"}}},
      // In UTF-8 the 255 of a line are characters.
      {"CHARSET UTF-8\r\nIGNORE " + long_accents + "\r\nSECURITY 5\r\n",
       {{"IGNORE", "[" + std::string(248, '\x82') + "]"}, {"SECURITY", "5"}, {"CHARSET", "UTF-8"}}},
      // The outputs for today's callers.
      {"HTMLFILES www\\files.html\r\n", {{"HTMLFILES", "WWW\\FILES.HTML"}}},
      {"JsonFiles=x.json\r\n", {{"JSONFILES", "=X.JSON"}}},
      {"jsonlines www/files.jsonl\r\nHTMLFILES P.HTM\r\n",
       {{"JSONLINES", "WWW/FILES.JSONL"}, {"HTMLFILES", "P.HTM"}}},
      {"HTMLDIR www\\site\r\n", {{"HTMLDIR", "WWW\\SITE"}}},
      {"allfileszip lists\\all.zip\r\nNEWFILESZIP new.lst.gz\r\n",
       {{"ALLFILESZIP", "LISTS\\ALL.ZIP"}, {"NEWFILESZIP", "NEW.LST.GZ"}}},
      {"HTMLPAGE 50\r\n", {{"HTMLPAGE", "50"}}},
      {"HTMLPAGE 0\r\n", {}},
      // An address keeps its letter case, and its bytes in UTF-8 turn CP437.
      {"htmllink  https://Files.Example/Get/{name}?From=Web\r\n",
       {{"HTMLLINK", "https://Files.Example/Get/{name}?From=Web"}}},
      {"CHARSET UTF-8\r\nHTMLLINK https://x/Caf\xC3\xA9/{name}\r\n",
       {{"HTMLLINK", "https://x/Caf\x82/{name}"}, {"CHARSET", "UTF-8"}}},
      {"HTMLFEED 20\r\nHTMLURL https://Files.Example/Site/\r\n",
       {{"HTMLFEED", "20"}, {"HTMLURL", "https://Files.Example/Site/"}}},
      {"HTMLFEED 0\r\n", {}},
      {"htmlsearch yes\r\n", {{"HTMLSEARCH", "yes"}}},
      {"HTMLSEARCH YES\r\nHTMLSEARCH MAYBE\r\n", {}},
  };
  testing::FakeHost host;
  ListSettings initial;
  for (const SettingsCase& c : cases) {
    Fields expected = FieldsOf(initial);
    for (const auto& [field, value] : c.Changed) expected[field] = value;
    EXPECT_EQ(ReadSettings(c.File), expected) << "file: " << c.File;
  }
}

// The warnings that reading `file_bytes` as PARVEL.CFG gives, in order,
// without the host's "warning: ".
std::vector<std::string> NotesOf(const std::string& file_bytes) {
  testing::FakeHost host;
  host.AddFile("PARVEL.CFG", file_bytes);
  ListSettings settings;
  ReadSettingsFile(host, settings);
  std::vector<std::string> notes;
  for (const std::string& line : host.Diagnostics) {
    EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
    notes.push_back(line.substr(line.find(' ') + 1));
  }
  EXPECT_EQ(host.Screen.Transcript, "");
  return notes;
}

// The notes of a settings file are warnings of the run, line by line; lines
// that set what they say give none. Of a file read twice (CHARSET UTF-8)
// only the second reading counts.
TEST(SettingsFile, NotesNameTheLineOfWhatItDoesUnexpectedly) {
  EXPECT_EQ(NotesOf("; comment\r\n"
                    "SECURITY 65535\r\n"
                    "SECURTY 50\r\n"
                    "SECURITY fifty\r\n"
                    "DAYSBACK -1\n"
                    "DAYSBACK $10000\r\n"
                    "DAYSBACK 2147483648\r\n"
                    "ALLFILES " +
                    std::string(80, 'A') +
                    "\r\n"
                    "NEWFILES " +
                    std::string(81, 'N') +
                    "\r\n"
                    "LISTTEXT " +
                    std::string(61, 'L') +
                    "\r\n"
                    "SHOWUPLOADER NO\r\n"
                    "DFLAGS X\r\n"
                    "CHARSET LATIN-1\r\n"
                    "HTMLFILES\r\n"
                    "JSONFILES FILES.JSON\r\n"
                    "CHARSET UTF-8\r\n"),
            (std::vector<std::string>{
                "PARVEL.CFG:3: unknown keyword SECURTY",
                "PARVEL.CFG:4: SECURITY FIFTY is no number; it reads as 0",
                "PARVEL.CFG:5: DAYSBACK -1 lies outside 0 to 65535; it reads as 65535",
                "PARVEL.CFG:6: DAYSBACK $10000 lies outside 0 to 65535; it reads as 0",
                "PARVEL.CFG:7: DAYSBACK 2147483648 is no number; it reads as 0",
                "PARVEL.CFG:9: NEWFILES is cut to 80 characters",
                "PARVEL.CFG:10: LISTTEXT is cut to 60 characters",
                "PARVEL.CFG:13: CHARSET LATIN-1 is no character set (UTF-8 or CP437); "
                "the lists stay CP437",
                "PARVEL.CFG:14: HTMLFILES has no path; no web page is written",
            }));
}

TEST(SettingsFile, NotesOfTheWebSite) {
  EXPECT_EQ(NotesOf("HTMLDIR\r\nHTMLPAGE 0\r\n"),
            (std::vector<std::string>{
                "PARVEL.CFG:1: HTMLDIR has no path; no web site is written",
                "PARVEL.CFG:2: HTMLPAGE 0 is no number of files; a page holds 500",
            }));
}

// A value that reads otherwise than it is written: a SHOWUPLOADER word that
// is neither YES nor NO, a "=" that starts a text value, UTF-8 text read as
// CP437 while no CHARSET line names a character set. Each case is a whole
// file; the notes follow the order of its lines.
TEST(SettingsFile, NotesOfValuesThatReadOtherwiseThanWritten) {
  const std::string shown = "; it reads as YES: the uploaders are shown";
  const std::string glued = ": the \"=\" is part of the value, which reads as ";
  const std::string space = "; put a space in its place";
  const std::string utf8 =
      " is UTF-8 text, which reads as CP437; write CHARSET UTF-8 to read it as UTF-8, "
      "or CHARSET CP437 if CP437 is meant";
  std::string accents;  // 80 bytes, 40 characters in UTF-8
  for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";
  struct Case {
    std::string File;
    std::vector<std::string> Notes;
  };
  const Case cases[] = {
      {"SHOWUPLOADER off\r\n", {"PARVEL.CFG:1: SHOWUPLOADER OFF is neither YES nor NO" + shown}},
      {"SHOWUPLOADER NOPE\r\n", {"PARVEL.CFG:1: SHOWUPLOADER NOPE is neither YES nor NO" + shown}},
      {"SHOWUPLOADER\r\n", {"PARVEL.CFG:1: SHOWUPLOADER has no value (YES or NO)" + shown}},
      {"SHOWUPLOADER yes\r\nSHOWUPLOADER NO\r\nSHOWUPLOADER=NO\r\nSHOWUPLOADER NO more\r\n", {}},
      // "=" glued to a text value.
      {"ALLFILES=ALL.LST\r\n", {"PARVEL.CFG:1: ALLFILES=ALL.LST" + glued + "=ALL.LST" + space}},
      {"NEWFILES=new.lst\r\n", {"PARVEL.CFG:1: NEWFILES=NEW.LST" + glued + "=NEW.LST" + space}},
      {"LISTTEXT = All\r\n", {"PARVEL.CFG:1: LISTTEXT = ALL" + glued + "= ALL" + space}},
      {"NEWTEXT=" + std::string(65, 'n') + "\r\n",
       {"PARVEL.CFG:1: NEWTEXT=" + std::string(65, 'N') + glued + "=" + std::string(59, 'N') +
            space,
        "PARVEL.CFG:1: NEWTEXT is cut to 60 characters"}},
      {"AFLAGS=X\r\n", {"PARVEL.CFG:1: AFLAGS=X" + glued + "=X" + space}},
      {"IGNORE=name\r\n", {"PARVEL.CFG:1: IGNORE=NAME" + glued + "=NAME" + space}},
      {"HTMLFILES=\r\n", {"PARVEL.CFG:1: HTMLFILES=" + glued + "=" + space}},
      {"JSONFILES=X.JSON\r\n", {"PARVEL.CFG:1: JSONFILES=X.JSON" + glued + "=X.JSON" + space}},
      {"JSONLINES\r\nJSONFILES \r\n",
       {"PARVEL.CFG:1: JSONLINES has no path; no JSON Lines file is written",
        "PARVEL.CFG:2: JSONFILES has no path; no JSON document is written"}},
      {"NEWFILESZIP\r\n", {"PARVEL.CFG:1: NEWFILESZIP has no path; no archive is written"}},
      // A number or a word reads the same behind "="; so does a text value
      // behind another delimiter, and a "=" further on is meant.
      {"SECURITY=100\r\nDAYSBACK=7\r\nCHARSET=CP437\r\nALLFILES,X.LST\r\nLISTTEXT a=b\r\n", {}},
      {"CHARSET=UTF-8\r\nLISTTEXT X\r\n", {}},
      // UTF-8 text while CP437 is not written out.
      {"LISTTEXT caf\xC3\xA9\r\n", {"PARVEL.CFG:1: LISTTEXT" + utf8}},
      {"SECURITY 5\r\nIGNORE J\xC3\xBCrgen\r\nSECURTY 5\r\nNEWTEXT \xE2\x94\x80\r\n",
       {"PARVEL.CFG:2: IGNORE" + utf8, "PARVEL.CFG:3: unknown keyword SECURTY",
        "PARVEL.CFG:4: NEWTEXT" + utf8}},
      {"LISTTEXT caf\xC3\xA9\r\nCHARSET latin-1\r\n",
       {"PARVEL.CFG:1: LISTTEXT" + utf8,
        "PARVEL.CFG:2: CHARSET LATIN-1 is no character set (UTF-8 or CP437); the lists stay CP437"}},
      {"CHARSET CP437\r\nCHARSET\r\nLISTTEXT \xC3\xA9\r\n",
       {"PARVEL.CFG:2: CHARSET  is no character set (UTF-8 or CP437); the lists stay CP437",
        "PARVEL.CFG:3: LISTTEXT" + utf8}},
      // CP437 written out, anywhere in the file, means the bytes as CP437.
      {"LISTTEXT caf\xC3\xA9\r\nCHARSET CP437\r\n", {}},
      {"CHARSET 437\r\nLISTTEXT caf\xC3\xA9\r\n", {}},
      {"CHARSET IBM437\r\nLISTTEXT caf\xC3\xA9\r\n", {}},
      {"CHARSET UTF-8\r\nCHARSET CP437\r\nLISTTEXT \xC3\xA9\r\n", {}},
      // Read as UTF-8, nothing is misread; a value that is cut only in the
      // first, CP437, reading gives no note.
      {"LISTTEXT " + accents + "\r\nCHARSET UTF-8\r\n", {}},
      // No UTF-8 text: CP437 bytes, a comment, a character left open at the
      // end, the byte-order mark in front of the file. One further on is
      // UTF-8 text.
      {"LISTTEXT caf\x82 \xC9\xCD\xBB\r\n;caf\xC3\xA9\r\nLISTTEXT caf\xC3\r\n", {}},
      {"\xEF\xBB\xBFSECURITY 5\r\n", {}},
      {"SECURITY 5\r\n\xEF\xBB\xBFLISTTEXT X\r\n", {"PARVEL.CFG:2: LISTTEXT" + utf8}},
      // The fake host finds a name in any case: a path in lower case gets
      // the name it was written with, which is worth no note.
      {"ALLFILES lists\\all.lst\r\nHTMLFILES www\\files.html\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NotesOf(c.File), c.Notes) << "file: " << c.File;
}

TEST(SettingsFile, NextWordCutsTheFrontWord) {
  struct Case {
    std::string Text, Word, Rest;
  };
  const Case cases[] = {
      {"  ab,cd", "ab", ",cd"},
      {"abc", "abc", ""},
      {"", "", ""},
      {" ,=~\x7F\t\xFF", "", ""},
      {"a\x99\x80z=1", "a\x99\x80z", "=1"},
      {std::string("\0x y", 4), "x", " y"},
  };
  for (const Case& c : cases) {
    std::string text = c.Text;
    EXPECT_EQ(NextWord(text), c.Word) << c.Text;
    EXPECT_EQ(text, c.Rest) << c.Text;
  }
}

// A settings file that is not there, or an entry of that name that is no
// file, leaves every setting as it is; only the second is worth a warning.
TEST(SettingsFile, MissingFileOrNoFileKeepsEverySetting) {
  for (bool directory : {false, true}) {
    testing::FakeHost host;
    if (directory) host.AddDirectory("PARVEL.CFG");
    ListSettings settings;
    ListSettings initial;
    ReadSettingsFile(host, settings);
    EXPECT_EQ(FieldsOf(settings), FieldsOf(initial));
    EXPECT_EQ(host.Screen.Transcript, "");
    EXPECT_EQ(host.Diagnostics.size(), directory ? 1u : 0u);
  }
}

// A settings file that is there but cannot be opened must not list with the
// initial settings, another caller's view.
TEST(SettingsFile, FileThatCannotBeOpenedIsAFatalStop) {
  testing::FakeHost host;
  host.AddFile("PARVEL.CFG", "SECURITY 5\r\n");
  host.SetOpenError("PARVEL.CFG", dos::kAccessDenied);
  ListSettings settings;
  const testing::EarlyEnd end = testing::EarlyEndOf([&] { ReadSettingsFile(host, settings); });
  EXPECT_EQ(end.Code, 1);
  EXPECT_EQ(end.Message, "Cannot access PARVEL.CFG");
}

TEST(SettingsFile, ReadFailureEndsTheRunWithItsNumber) {
  testing::FakeHost host;
  host.AddFile("PARVEL.CFG", "SECURITY 5\r\n");
  host.FailReads("PARVEL.CFG", dos::kGeneralFailure);
  ListSettings settings;
  const testing::EarlyEnd end = testing::EarlyEndOf([&] { ReadSettingsFile(host, settings); });
  EXPECT_EQ(end.Code, dos::kGeneralFailure);
  EXPECT_EQ(end.Location, "ReadSettings");
}

// Whatever the file holds, reading it ends normally and leaves every field
// within its bounds.
TEST(SettingsFile, AnyBytesAreReadSafely) {
  std::mt19937 random(11);
  std::string noise(10 * 1024 * 1024, '\0');
  for (char& c : noise) {
    c = static_cast<char>(random() % 256);
    if (c == '\x1A') c = 'X';  // a Ctrl-Z would end the file early
  }
  std::string lines;
  while (lines.size() < 10 * 1024 * 1024) lines += "ignore same\nSecurity 3\r\nAFLAGS XX\r";
  const std::vector<std::string> files = {noise, std::string(1 << 20, '\r'),
                                          std::string(1 << 20, '\n'), lines};
  for (const std::string& file : files) {
    testing::FakeHost host;
    host.AddFile("PARVEL.CFG", file);
    ListSettings settings;
    EXPECT_NO_THROW(ReadSettingsFile(host, settings));
    EXPECT_LE(settings.AllFilesPath.size(), 80u);
    EXPECT_LE(settings.NewFilesPath.size(), 80u);
    EXPECT_LE(settings.ListText.size(), 60u);
    EXPECT_LE(settings.NewText.size(), 60u);
    for (const std::string& name : settings.IgnoreList.Names) {
      EXPECT_FALSE(name.empty());
      EXPECT_LE(name.size(), 255u);
    }
  }
}

}  // namespace
}  // namespace parvel
