// new.atom: the web site's new files as an Atom feed (RFC 4287), newest
// first, in UTF-8 with every BBS text escaped as on the pages (control
// bytes as their CP437 glyphs). Each entry's id is a name-based UUID of the
// board, the area, the file name and its stamp, so that a feed reader shows
// a new file once however often the site is written; its date is the stamp
// that made it new, with the host's zone offset. Links are relative to the
// feed unless the site's address is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/new_file_runs.h"

namespace parvel {

// What the feed says of the board and the run.
struct FeedHead {
  std::string_view BbsName;  // CP437
  std::string_view Author;   // CP437
  std::string_view SiteUrl;  // HTMLURL, or empty
  std::string Updated;       // RFC 3339: the newest entry's, or the run's day
};

// What an entry takes besides the new file's own record.
struct FeedEntryPlace {
  std::string_view BbsName;   // CP437
  std::string_view AreaName;  // CP437
  std::string_view AreaPage;  // the area page that lists the file
  std::string_view SiteUrl;   // HTMLURL, or empty
  std::string Updated;        // RFC 3339 of the entry's stamp
};

void AppendFeedHead(const FeedHead& head, std::string& out);
void AppendFeedEntry(const NewFileEntry& entry, const FeedEntryPlace& place, std::string& out);
inline constexpr std::string_view kFeedEnd = "</feed>\n";

// The entry's id, "urn:uuid:..." of the board, the area, the name and the stamp.
void AppendEntryId(std::string_view bbs_name, std::uint16_t area_number, std::string_view name,
                   std::uint32_t stamp, std::string& out);
// The address of the site's file `name`: under `site_url` where given, else `name` itself.
void AppendSiteAddress(std::string_view site_url, std::string_view name, std::string& out);

}  // namespace parvel
