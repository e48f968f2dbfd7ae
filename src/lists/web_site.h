// HTMLDIR: a static web site of the all-files view, written in the same
// pass as the lists: index.html (the board, the run's date and the rule
// for "new", the areas by file group with their counts, the totals), one
// page for each area in pages of at most HTMLPAGE files
// (area-<number>.html, area-<number>-2.html, ...) with links to the pages
// before and after and back to the index, the new files of every area
// newest first in pages of as many (new.html, new-2.html, ...), and
// style.css, the web page's style. Every page is HTML5, UTF-8, and needs
// no script.
//
// Each area page is written as its records come, so memory does not grow
// with the files; the index, which needs every area, is written at the end
// from a few numbers of each area, its names taken again from the area
// list. The new files' rows go to sorted runs on scratch files beside the
// site (new_file_runs.h), merged at the end. Every run of pages (the
// index, an area's, the new files') goes on to its next page before a row
// would take a page file past kSitePageBytes, whatever HTMLPAGE says and
// however long the descriptions are: no page file passes 2 MB.
#pragma once

#include <memory>

#include "host/host.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"
#include "lists/new_file_runs.h"

namespace parvel {

// The most bytes a page file of the site takes where it holds more than
// one row: kept under 2 MB by what a page's head and end may add.
inline constexpr std::size_t kSitePageBytes = 1900 * 1024;

// Bounds of the writer's pages and memory, for the tests.
struct WebSiteBounds {
  std::size_t PageBytes = kSitePageBytes;
  std::size_t NewRunBytes = kNewRunBytes;
  std::size_t NewRunsOpen = kNewRunsOpen;
};

// A writer of the site into `site`, whose path text is `path_text` (its
// scratch files go beside it). The settings and the BBS that `input`
// refers to must outlive it.
std::unique_ptr<ListingObserver> MakeWebSiteWriter(Host& host, const ListingInput& input,
                                                   const CalendarDate& today, SiteDirectory& site,
                                                   std::string_view path_text,
                                                   const WebSiteBounds& bounds = {});

}  // namespace parvel
