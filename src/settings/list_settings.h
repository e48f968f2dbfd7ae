// What PARVEL.CFG decides: where the lists go, their captions, whose view of
// the BBS they show and how they show it. Written only while the settings
// file is read; everything after reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/caller_view.h"
#include "core/limits.h"
#include "core/utf8_text.h"
#include "settings/ignore_list.h"

namespace parvel {

// Where a view's settings file is (a path text), and so where its
// templates are: beside it. Without -s it is PARVEL.CFG of the current
// directory, and may be missing; a file named by -s must be there.
struct SettingsSource {
  std::string Path = "PARVEL.CFG";
  bool Named = false;
};

// The path text of the template `name` beside the settings file: the
// settings path up to its last separator, then the name.
std::string TemplatePath(const SettingsSource& source, std::string_view name);

struct ListSettings {
  // Not a setting: where they are read from, set before they are read.
  SettingsSource Source;

  std::string AllFilesPath = "ALLFILES.LST";
  std::string NewFilesPath = "NEWFILES.LST";
  std::string ListText;
  std::string NewText;
  CallerView Caller;
  std::uint16_t DaysBack = 14;
  bool ShowUploader = true;
  IgnoreNameList IgnoreList;
  // The outputs for today's callers, each off unless its keyword is given:
  // the lists in UTF-8 (the settings file and templates then read as
  // UTF-8), a web page of the all-files view, a JSON document, its files as
  // JSON Lines. A blank path writes no page, document or lines.
  TextCharset Charset = TextCharset::Cp437;
  // True when the CHARSET line that holds names its character set, so that
  // CP437 was chosen, not merely left as it is.
  bool CharsetWritten = false;
  std::string HtmlFilesPath;
  std::string JsonFilesPath;
  std::string JsonLinesPath;
  // A web site, a directory of pages (HTMLDIR); the files of an area page
  // (HTMLPAGE); the link each file name becomes (HTMLLINK, as written,
  // letter case kept: a web address is no DOS path), none when empty.
  std::string HtmlDirPath;
  std::uint16_t HtmlPageFiles = 500;
  std::string HtmlLinkPattern;
  // The site's feed of the new files: its most entries (HTMLFEED), and the
  // site's address that makes its links absolute (HTMLURL, as written),
  // none when empty: the links stay relative to the feed.
  std::uint16_t HtmlFeedEntries = 100;
  std::string HtmlSiteUrl;
  // The site's search (HTMLSEARCH YES): its index costs far more than the
  // pages, so it is asked for.
  bool HtmlSearch = false;
  // Each list as an archive for callers to download (ALLFILESZIP,
  // NEWFILESZIP): ZIP, or gzip where the path ends in ".GZ"; none when
  // blank.
  std::string AllFilesZipPath;
  std::string NewFilesZipPath;
};

// The path text a list or added output is created at: its setting, cut to
// a path's length.
inline std::string ListPathText(const std::string& setting) { return setting.substr(0, kPathMax); }

}  // namespace parvel
