/*
 * Turns the differences found by a view's two ListDiff previews into report lines. Each change
 * becomes one line, a summary closes each list, and a flag passed down by pointer tells the caller
 * whether anything would change. The all-files lines come before the new-files lines.
 */
#include "run/diff_report.h"

#include "core/number_text.h"

namespace parvel {

namespace {

// Day, month and year without leading zeros, as in 5-3-2024.
std::string DateText(const EntryDigest& entry) {
  return std::to_string(entry.Day) + "-" + std::to_string(entry.Month) + "-" +
         std::to_string(entry.Year);
}

// What changed, in the order of the file line, then the description.
std::string ChangesText(const FileChange& change) {
  const EntryDigest& before = change.Before;
  const EntryDigest& after = change.After;
  // Each bit set in Changes adds one part, and several may be set at once. The parts are gathered
  // first so that a comma goes only between them: "size 2k to 3k, description".
  std::vector<std::string> parts;
  if (change.Changes & kChangedSize) {
    parts.push_back("size " + NumberText(before.Kilobytes) + "k to " + NumberText(after.Kilobytes) +
                    "k");
  }
  if (change.Changes & kChangedDate) {
    parts.push_back("date " + DateText(before) + " to " + DateText(after));
  }
  if (change.Changes & kChangedNew) parts.emplace_back(after.IsNew ? "now new" : "no longer new");
  if (change.Changes & kChangedDownloads) {
    parts.push_back("downloads " + NumberText(before.Downloads) + " to " +
                    NumberText(after.Downloads));
  }
  if (change.Changes & kChangedNotes) parts.emplace_back("notes");
  if (change.Changes & kChangedDescription) parts.emplace_back("description");
  std::string text;
  for (const std::string& part : parts) {
    text.append(text.empty() ? "" : ", ").append(part);
  }
  return text;
}

}  // namespace

std::string FileChangeLine(const ListDiff& diff, const FileChange& change) {
  std::string line = diff.PathText() + ": ";
  switch (change.Verb) {
    // An added file is named from After and a removed one from Before, the side on which each
    // exists.
    case DiffVerb::Added: line.append("added ").append(DigestName(change.After)); break;
    case DiffVerb::Removed: line.append("removed ").append(DigestName(change.Before)); break;
    case DiffVerb::Changed:
      line.append("changed ").append(DigestName(change.After));
      line.append(" (").append(ChangesText(change)).append(")");
      break;
  }
  // An index past the end of the areas means the change has no area to name, and the line ends
  // without one.
  if (change.Area < diff.Areas().size()) {
    const DiffArea& area = diff.Areas()[change.Area];
    line.append(" in area ").append(std::to_string(area.Number));
    line.append(" (").append(area.Name).append(")");
  }
  return line;
}

// Sets `*changed` to true but never to false, so the caller must start it at false; that also lets
// two lists share one flag. A list that is not there or cannot be read counts as changed and gives
// a single line without a summary.
std::vector<std::string> ListDiffLines(const ListDiff& diff, bool* changed) {
  if (!diff.ListThere()) {
    *changed = true;
    const std::string state = diff.UnreadReason().empty()
                                  ? "not there yet"
                                  : "cannot be read (" + diff.UnreadReason() + ")";
    return {diff.PathText() + ": " + state + "; the next run writes it with " +
            CountText(diff.RunFiles(), "file")};
  }
  std::vector<std::string> lines;
  std::int64_t counts[3] = {};
  for (const FileChange& change : diff.Changes()) {
    lines.push_back(FileChangeLine(diff, change));
    // The verb's value is the index, so the summary relies on Added, Removed and Changed being 0,
    // 1 and 2.
    ++counts[static_cast<int>(change.Verb)];
  }
  if (lines.empty()) {
    lines.push_back(diff.PathText() + ": nothing would change");
  } else {
    *changed = true;
    lines.push_back(diff.PathText() + ": " + NumberText(counts[0]) + " added, " +
                    NumberText(counts[1]) + " removed, " + NumberText(counts[2]) + " changed");
  }
  return lines;
}

std::vector<std::string> ViewDiff::ReportLines(bool* changed) {
  // Must come before either list's lines are built, since it alters the new-files preview with
  // what the all-files preview knows.
  new_files_.TakeRemovedAreasFrom(all_files_);
  std::vector<std::string> lines = ListDiffLines(all_files_, changed);
  std::vector<std::string> new_lines = ListDiffLines(new_files_, changed);
  lines.insert(lines.end(), new_lines.begin(), new_lines.end());
  return lines;
}

}  // namespace parvel
