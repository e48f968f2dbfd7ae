// A file's row of the web site's area pages, in the web page's markup and
// classes, so that one style sheet serves both: name (a link where the
// site gives one), size ("2048k", the bytes on hover), date and time with
// the new mark and the stamp that made it new, downloads, notes, and the
// description cell, left open for its lines. The web page's rows are the
// same, without a link.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lists/listing_observer.h"

namespace parvel {

// Appends the row up to and with the description cell's opening tag;
// `link` is the name's address, none when empty.
void AppendFileRowStart(const ListedRecord& record, std::string_view link, std::string& out);
// The same without the row's opening tag, from the name's cell on.
void AppendFileCellsStart(const ListedRecord& record, std::string_view link, std::string& out);
// Both written at `out`, which has room for FileRowStartMost bytes; each
// returns the end of what it wrote.
char* PutFileRowStart(char* out, const ListedRecord& record, std::string_view link);
char* PutFileCellsStart(char* out, const ListedRecord& record, std::string_view link);
std::size_t FileRowStartMost(const ListedRecord& record, std::string_view link);
// The opening tag of a file's row.
inline std::string_view FileRowOpen(bool is_new) {
  return is_new ? "<tr class=\"file new\">" : "<tr class=\"file\">";
}
// Ends the row that AppendFileRowStart began.
inline constexpr std::string_view kFileRowEnd = "</td></tr>";
// The header row of a table of file rows; each head has its cells' class,
// which the style sheet gives the column's width.
inline constexpr std::string_view kFileTableHead =
    "<thead><tr><th scope=\"col\" class=\"name\">File</th>"
    "<th scope=\"col\" class=\"size\">Size</th><th scope=\"col\" class=\"date\">Date</th>"
    "<th scope=\"col\" class=\"downloads\">Downloads</th>"
    "<th scope=\"col\" class=\"notes\">Notes</th>"
    "<th scope=\"col\" class=\"description\">Description</th></tr></thead>";
// The same with the area first, for the pages of the new files of every area.
inline constexpr std::string_view kNewFileTableHead =
    "<thead><tr><th scope=\"col\" class=\"area\">Area</th>"
    "<th scope=\"col\" class=\"name\">File</th>"
    "<th scope=\"col\" class=\"size\">Size</th><th scope=\"col\" class=\"date\">Date</th>"
    "<th scope=\"col\" class=\"downloads\">Downloads</th>"
    "<th scope=\"col\" class=\"notes\">Notes</th>"
    "<th scope=\"col\" class=\"description\">Description</th></tr></thead>";

}  // namespace parvel
