/*
 * Appends counts, sizes and times as short English phrases to the caller's string, keeping what it
 * already holds; the totals sentence is put together from the count and kilobyte pieces.
 */
#include "lists/web_words.h"

#include "core/number_text.h"

namespace parvel {

void AppendCount(std::string& out, std::int64_t count, std::string_view one,
                 std::string_view many) {
  AppendNumberText(out, count);
  out.push_back(' ');
  // Just 1 takes `one`, so zero reads "0 files".
  out.append(count == 1 ? one : many);
}

void AppendKilobytes(std::string& out, std::int64_t bytes) {
  AppendNumberText(out, Kilobytes(bytes));
  out.push_back('k');
}

// Gives, for example, "3 files, 120k in 2 areas; 1 new file, 40k in 1 area."
void AppendRunTotals(std::string& out, const OutputTotals& run, std::int64_t areas,
                     std::int64_t new_areas) {
  AppendCount(out, run.Files, "file", "files");
  out.append(", ");
  AppendKilobytes(out, run.Bytes);
  out.append(" in ");
  AppendCount(out, areas, "area", "areas");
  out.append("; ");
  AppendCount(out, run.NewFiles, "new file", "new files");
  out.append(", ");
  AppendKilobytes(out, run.NewBytes);
  out.append(" in ");
  AppendCount(out, new_areas, "area", "areas");
  out.append(".");
}

// Both texts go in unescaped, so they must already be fit for HTML.
void AppendTime(std::string& out, std::string_view iso_datetime, std::string_view shown) {
  out.append("<time datetime=\"");
  out.append(iso_datetime);
  out.append("\">");
  out.append(shown);
  out.append("</time>");
}

}  // namespace parvel
