/*
 * Builds the standard error wording of a run-time error. The location is looked up for a plain
 * phrase, the host's path and reason follow, and the console's own error line closes the text in
 * parentheses, so that the two messages can be matched.
 */
#include "run/run_diagnostics.h"

#include <array>
#include <utility>

#include "core/run_end.h"
#include "host/dos_error.h"

namespace parvel {

namespace {

// What each operation was doing, in plain words.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kOperations{{
    {"Allocate", "out of memory"},
    {"CreateList", "cannot create a list"},
    {"WriteList", "cannot write a list"},
    {"CloseList", "cannot finish a list"},
    {"CreateOutput", "cannot create the web page or a JSON output"},
    {"WriteOutput", "cannot write the web page or a JSON output"},
    {"CreateArchive", "cannot create an archive of a list"},
    {"WriteArchive", "cannot write an archive of a list"},
    {"WriteScratch", "cannot write the web page's working file"},
    {"ReadScratch", "cannot read the web page's working file"},
    {"ReadBbsConfig", "cannot read CONFIG.RA"},
    {"LoadGroups", "cannot read FGROUPS.RA"},
    {"LoadAreas", "cannot read FILES.RA"},
    {"ReadSettings", "cannot read the settings file"},
    {"OpenTemplate", "cannot open a template"},
    {"ReadTemplate", "cannot read a template"},
    {"CloseTemplate", "cannot read a template"},
    {"OpenHeader", "cannot open a header file"},
    {"ReadHeader", "cannot read a header file"},
    {"CloseHeader", "cannot read a header file"},
    {"OpenDescription", "cannot open a description file"},
    {"SeekDescription", "cannot read a description file"},
    {"ReadDescription", "cannot read a description file"},
    {"CloseDescription", "cannot read a description file"},
    {"", "an operation failed"},
}};

std::string_view OperationText(std::string_view location) {
  for (const auto& [name, text] : kOperations) {
    if (name == location) return text;
  }
  // A location that the table lacks takes the last entry, so the one with the empty name has to
  // stay at the end.
  return kOperations.back().second;
}

}  // namespace

std::string RunTimeErrorDiagnostic(int number, std::string_view location,
                                   const HostFailure& failure) {
  std::string text(OperationText(location));
  // Out of memory concerns no file, so path and reason are left out even when set. Otherwise each
  // is added only if present, which leaves no stray colon.
  if (number != dos::kOutOfMemory) {
    if (!failure.Path.empty()) text.append(": " + failure.Path);
    if (!failure.Reason.empty()) text.append(": " + failure.Reason);
  }
  std::string line = RunTimeErrorLine(number, location);
  // Fits the sentence into the parentheses: "Runtime error 005 at OpenHeader." becomes "runtime
  // error 005 at OpenHeader". Both edits count on the capital and the full stop that
  // RunTimeErrorLine writes.
  line[0] = 'r';
  line.pop_back();  // the full stop
  text.append(" (" + line + ")");
  return text;
}

}  // namespace parvel
