/*
 * Holds the fixed table that describes every output, with small adapters that give the different
 * writer factories one signature. Planning copies the address of a row into each output, and
 * creation later calls the row's MakeWriter with the open file. Rows without a maker get their
 * bytes by other means.
 */
#include "lists/output_table.h"

#include <array>

#include "lists/json_document.h"
#include "lists/site_output.h"
#include "lists/json_lines.h"
#include "lists/web_page.h"
#include "lists/web_site.h"

namespace parvel {

namespace {

std::unique_ptr<ListingObserver> MakeWebPage(Host& host, const ListingInput& input,
                                             const CalendarDate& today, ListFile& file,
                                             std::string_view path_text) {
  return MakeWebPageWriter(host, input, today, file, path_text);
}

// The unnamed parameters are there only to match OutputWriterMaker; this writer needs neither the
// host nor the path text.
std::unique_ptr<ListingObserver> MakeJsonDocument(Host&, const ListingInput& input,
                                                  const CalendarDate& today, ListFile& file,
                                                  std::string_view) {
  return MakeJsonDocumentWriter(input, today, file);
}

std::unique_ptr<ListingObserver> MakeWebSite(Host& host, const ListingInput& input,
                                             const CalendarDate& today, ListFile& file,
                                             std::string_view path_text) {
  // SiteOf needs the file that was created as a site, so this maker belongs to the WebSite row
  // alone. That row must also leave FollowsCharset false, or the file would arrive wrapped in the
  // UTF-8 conversion.
  return MakeWebSiteWriter(host, input, today, SiteOf(file), path_text);
}

std::unique_ptr<ListingObserver> MakeJsonLines(Host&, const ListingInput& input,
                                               const CalendarDate&, ListFile& file,
                                               std::string_view) {
  return MakeJsonLinesWriter(input, file);
}

// Row order is commit order. Each list stands before its archive, since flushing the list is what
// ends the archive. A row that leaves out the last field wraps nothing, and to_array takes the
// length from the rows.
const auto kOutputTable = std::to_array<OutputRow>({
    {OutputKind::AllFilesList, "ALLFILES", "All-files list", &ListSettings::AllFilesPath, true,
     "CreateList", true, nullptr},
    {OutputKind::NewFilesList, "NEWFILES", "New-files list", &ListSettings::NewFilesPath, true,
     "CreateList", true, nullptr},
    // The archives of the lists, right after them.
    {OutputKind::AllFilesArchive, "ALLFILESZIP", "All-files archive",
     &ListSettings::AllFilesZipPath, false, "CreateArchive", false, nullptr,
     OutputKind::AllFilesList},
    {OutputKind::NewFilesArchive, "NEWFILESZIP", "New-files archive",
     &ListSettings::NewFilesZipPath, false, "CreateArchive", false, nullptr,
     OutputKind::NewFilesList},
    {OutputKind::WebPage, "HTMLFILES", "Web page", &ListSettings::HtmlFilesPath, false,
     "CreateOutput", false, MakeWebPage},
    {OutputKind::JsonDocument, "JSONFILES", "JSON document", &ListSettings::JsonFilesPath, false,
     "CreateOutput", false, MakeJsonDocument},
    {OutputKind::JsonLines, "JSONLINES", "JSON Lines", &ListSettings::JsonLinesPath, false,
     "CreateOutput", false, MakeJsonLines},
    // Last: the lists' own steps come first in the commit.
    {OutputKind::WebSite, "HTMLDIR", "Web site", &ListSettings::HtmlDirPath, false, "CreateOutput",
     false, MakeWebSite},
});

}  // namespace

// The table lives as long as the program, so row addresses kept in planned outputs stay valid.
std::span<const OutputRow> OutputTable() { return kOutputTable; }

}  // namespace parvel
