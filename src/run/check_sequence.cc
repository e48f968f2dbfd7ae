/*
 * Runs the run's own steps over a CheckHost and turns what they leave behind into a report and an
 * exit code. Listeners attached to each view record the area decisions and count the listing while
 * the steps go on; the run state holds the paths and settings. An early end of the steps is caught
 * and kept, so that the report can still tell how far they came. The report functions only gather
 * lines, and WriteReport then sends them to the real host.
 */
#include "run/check_sequence.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bbs/area_selection.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "host/dos_error.h"
#include "lists/listing_fan_out.h"
#include "lists/outputs.h"
#include "run/check_host.h"
#include "run/check_tally.h"
#include "run/diff_report.h"
#include "run/run_diagnostics.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

namespace parvel {

namespace {

// Attention holds the lines that make the exit code 1 and are the only ones a quiet check shows;
// Information never affects the exit code.
struct CheckReport {
  std::vector<std::string> Attention;
  std::vector<std::string> Information;
};

// "TEXT (HOST PATH)", or what keeps the text from having one.
std::string WithHostPath(Host& host, const std::string& dos_path) {
  std::string host_path = host.HostPathOf(dos_path);
  return dos_path + " (" + (host_path.empty() ? "its drive has no directory" : host_path) + ")";
}

// "flag A1 (AFLAGS)".
std::string FlagText(const DecidingFlag& flag) {
  // Set counts from 0, so 0 gives 'A' and 2 gives 'C'. With Set 0 and Number 1, a required flag
  // reads "flag A1, which AFLAGS does not give"; a forbidden one ends in "gives".
  const char set = static_cast<char>('A' + flag.Set);
  return std::string("flag ") + set + std::to_string(flag.Number) + ", which " + set + "FLAGS " +
         (flag.Forbidden ? "gives" : "does not give");
}

// The verdict of an area with its reason, as the run decided it.
std::string VerdictText(const AreaAccess& access, const CallerView& caller) {
  // The level is the caller's own and appears in both security texts, set against the area's or
  // the group's demand held in access.Security.
  const std::string level = "SECURITY " + std::to_string(caller.SecurityLevel);
  switch (access.Verdict) {
    case AreaVerdict::Selected:
      return "selected";
    case AreaVerdict::AreaSecurity:
      return "passed over: its security " + std::to_string(access.Security) + " is above " + level;
    case AreaVerdict::GroupSecurity:
      return "passed over: the security " + std::to_string(access.Security) +
             " of its group is above " + level;
    case AreaVerdict::AreaFlags:
      return std::string("passed over: it ") + (access.Flag.Forbidden ? "forbids " : "requires ") +
             FlagText(access.Flag);
    case AreaVerdict::GroupFlags:
      return std::string("passed over: its group ") +
             (access.Flag.Forbidden ? "forbids " : "requires ") + FlagText(access.Flag);
    case AreaVerdict::NoNumber:
      return "passed over: a record after the 65,535th has no area number";
    case AreaVerdict::NotChosen:
      if (access.ChoiceLine == 0) return "passed over: not chosen: no AREAS line names it";
      return "passed over: not chosen: SKIPAREAS leaves it out (" + caller.Areas.File + ":" +
             std::to_string(access.ChoiceLine) + ")";
    case AreaVerdict::NoHeaderFile: return "passed over: it has no header file";
    case AreaVerdict::HeaderUnreadable: return "passed over: its header file cannot be read";
  }
  // Reached only by a value outside the cases above, which gives an empty reason.
  return {};
}

// What the lists' @F counts beyond the file lines: records without a name.
std::string RecordsText(std::int64_t records, std::int64_t files) {
  // Equal counts add nothing to the line. With 12 records and 10 files the text tells of 12
  // records, 2 of them without a name.
  if (records == files) return {};
  return "; @F counts " + CountText(records, "record") + ", " + NumberText(records - files) +
         " without a name";
}

std::string AreaText(const AreaTally& tally) {
  const OutputTotals& totals = tally.Totals;
  return "selected: " + CountText(totals.Files, "file") + ", " + NumberText(totals.NewFiles) +
         " new" + RecordsText(tally.Records, totals.Files);
}

// The host paths of the BBS the run resolved, as far as it came; true when
// it came as far as the outputs.
bool ReportBbsPaths(Host& host, const BbsData& bbs, CheckReport& report) {
  // An unset RA is told as such, since BbsDir would then not be a path taken from that variable.
  report.Information.push_back("BBS home: " + (host.GetEnvironment("RA").empty()
                                                   ? std::string("RA is not set")
                                                   : WithHostPath(host, bbs.BbsDir)));
  for (const auto& [caption, path] :
       {std::pair<const char*, const std::string*>{"CONFIG.RA", &bbs.ConfigPath},
        {"FGROUPS.RA", &bbs.GroupsPath},
        {"FILES.RA", &bbs.AreasPath}}) {
    // The inner parentheses make a std::string first; caption + ": " alone would add two character
    // pointers. A path still empty was not reached by the steps and gets no line.
    if (!path->empty()) report.Information.push_back(caption + (": " + WithHostPath(host, *path)));
  }
  // Without a CONFIG.RA path the steps ended early, so there is no file base to show. FILES.RA is
  // the last of the paths, and its being set tells the caller that outputs can be reported.
  if (bbs.ConfigPath.empty()) return false;
  report.Information.push_back("File base: " + WithHostPath(host, bbs.FileBaseDir));
  return !bbs.AreasPath.empty();
}

// The host paths of a view's outputs.
void ReportOutputPaths(Host& host, const ListSettings& settings, CheckReport& report) {
  for (const Output& output : PlanOutputs(settings).Planned) {
    report.Information.push_back(std::string(output.Row->Caption) + ": " +
                                 WithHostPath(host, output.PathText));
  }
  if (settings.Charset == TextCharset::Utf8) {
    report.Information.push_back(
        "Character set: UTF-8 (the lists, the settings file and the templates)");
  }
}

// Each FILES.RA record's verdict; for an area the listing reached, what it
// found there.
void ReportAreas(const ListSettings& settings, const std::vector<AreaDecision>& decisions,
                 const CheckTally& tally, CheckReport& report) {
  // The tallies carry no area number, so they are matched to the decisions by order alone: `next`
  // moves on only at a selected area. With decisions selected, not chosen, selected and a single
  // tally, the first takes the tally, the second gives its reason, and the third, which the
  // listing did not reach, reads just "selected".
  const std::vector<AreaTally>& listed = tally.Areas();
  std::size_t next = 0;
  for (const AreaDecision& decision : decisions) {
    std::string line =
        "Area " + std::to_string(decision.Position) + " " + AreaName(decision.Area) + ": ";
    if (decision.Access.Verdict == AreaVerdict::Selected && next < listed.size()) {
      const AreaTally& area = listed[next++];
      // The tally keeps only the verdict, so the security is 0 and the flag empty here; the texts
      // about an area's header file use neither.
      line.append(area.PassedOver ? VerdictText({*area.PassedOver, 0, {}}, settings.Caller)
                                  : AreaText(area));
    } else {
      line.append(VerdictText(decision.Access, settings.Caller));
    }
    report.Information.push_back(line);
  }
}

// Adds up the areas' bytes first and converts the sum to kilobytes once, so the figure need not
// equal a sum of kilobytes taken area by area. An area passed over adds 0.
void ReportLists(const CheckTally& tally, CheckReport& report) {
  OutputTotals run;
  std::int64_t records = 0;
  for (const AreaTally& area : tally.Areas()) {
    run.Add(area.Totals);
    records += area.Records;
  }
  report.Information.push_back("The all-files list would hold " + CountText(run.Files, "file") +
                               ", " + NumberText(Kilobytes(run.Bytes)) + "k" +
                               RecordsText(records, run.Files));
  report.Information.push_back("The new-files list would hold " + CountText(run.NewFiles, "file") +
                               ", " + NumberText(Kilobytes(run.NewBytes)) + "k");
}

// A quiet check sends the attention lines through Diagnose and leaves the console alone. Otherwise
// both groups go to the console, attention first, and a single flush follows the last line.
void WriteReport(Host& host, const CheckReport& report, const CheckChoices& choices) {
  if (choices.Quiet) {
    for (const std::string& line : report.Attention) host.Diagnose(line);
    return;
  }
  Console& console = host.console();
  for (const auto* lines : {&report.Attention, &report.Information}) {
    for (const std::string& line : *lines) {
      console.WriteBbsText(line);
      console.WriteLineEnd();
    }
  }
  console.Flush();
}

}  // namespace

// The inner try handles running out of memory and the outer one a keyboard break, so a break
// raised while the report or an error is being written also ends in 255. Both ways lead to the one
// Close at the end.
int RunCheck(Host& real_host, const CheckChoices& choices) {
  Console& console = real_host.console();
  int exit_code = 0;
  try {
    try {
      CheckHost host(real_host);
      RunState state;
      // Without settings files there is still one view, so Views.front() below has an element.
      const std::size_t view_count = std::max<std::size_t>(choices.SettingsFiles.size(), 1);
      // These vectors get their full size at once because the listeners hold pointers to their
      // elements; growing one after the loop below would leave those pointers dangling.
      std::vector<std::vector<AreaDecision>> decisions(view_count);
      std::vector<CheckTally> tallies(view_count);
      // With --diff, each view's preview hears of the listing beside its
      // tally; the views are made here so that the previews hold their
      // settings, which the steps read.
      state.Views.resize(view_count);
      std::vector<std::unique_ptr<ViewDiff>> diffs;
      std::vector<ListingFanOut> fans(view_count);
      RunListeners listeners;
      for (std::size_t v = 0; v < view_count; ++v) {
        fans[v].Add(tallies[v]);
        if (choices.Diff) {
          // Held by pointer, so that growth of `diffs` moves the pointers and not the previews
          // which the fan already refers to.
          diffs.push_back(std::make_unique<ViewDiff>(host, state.Views[v].Settings));
          diffs.back()->AddTo(fans[v]);
        }
        listeners.Views.push_back({&decisions[v], &fans[v]});
      }
      // At most one of these is set. Catching the end here, inside the scope of `state` and the
      // tallies, lets the report use what the steps had gathered by then.
      std::optional<FatalStopEnd> stop;
      std::optional<RunTimeErrorEnd> error;
      std::optional<OutputsHeldEnd> held;
      try {
        RunSteps(host, state,
                 {.Strict = false,
                  .Quiet = choices.Quiet,
                  .WaitSeconds = choices.WaitSeconds,
                  .SettingsFiles = choices.SettingsFiles},
                 listeners);
      } catch (const FatalStopEnd& end) {
        stop = end;
      } catch (const RunTimeErrorEnd& end) {
        error = end;
      } catch (const OutputsHeldEnd& end) {
        held = end;
      }
      CheckReport report;
      report.Attention = host.Warnings();
      if (stop) report.Attention.push_back(NoticeText(stop->Attention));
      if (held) report.Attention.push_back(NoticeText(held->Attention));
      // The BBS paths are taken from the first view and shown once, above the views.
      const bool outputs_known = ReportBbsPaths(host, state.Views.front().Bbs, report);
      bool changed = false;
      for (std::size_t v = 0; v < state.Views.size(); ++v) {
        const ListSettings& settings = state.Views[v].Settings;
        // A run of several views reports each under its settings file.
        if (state.Views.size() > 1) {
          report.Information.push_back("View " + std::to_string(v + 1) + ": " +
                                       settings.Source.Path);
        }
        if (outputs_known) ReportOutputPaths(host, settings, report);
        ReportAreas(settings, decisions[v], tallies[v], report);
        // After an early end the tallies may cover only part of the listing, so totals for the
        // lists are given only when the steps reached their end.
        if (!stop && !held && !error) ReportLists(tallies[v], report);
        // The preview of a check that came to its end.
        if (choices.Diff && !stop && !held && !error) {
          bool view_changed = false;
          for (std::string& line : diffs[v]->ReportLines(&view_changed)) {
            report.Information.push_back(std::move(line));
          }
          changed = changed || view_changed;
        }
      }
      if (stop) {
        report.Information.push_back("No list would be written: " + stop->Message);
      } else if (held) {
        report.Information.push_back(
            "The check stopped before the listing: another run holds the outputs");
      }
      // Takes the real host: the CheckHost's console is silent, and its Diagnose would only keep
      // the line.
      WriteReport(real_host, report, choices);
      // The order matters: a held check has also put its notice into Attention, so testing
      // Attention first would return 1 and hide the held code. A changed preview counts only when
      // nothing needs attention.
      exit_code = held                        ? kOutputsHeldExitCode
                  : !report.Attention.empty() ? 1
                  : changed                   ? kDiffChangedExitCode
                                              : 0;
      // A run-time error comes after the report and replaces the exit code chosen above, even when
      // there are attention lines. Its diagnostic is given in a quiet check too; only the console
      // line is left out.
      if (error) {
        if (!choices.Quiet) {
          console.Write(RunTimeErrorLine(error->Number, error->Location));
          console.WriteLineEnd();
          console.Flush();
        }
        real_host.Diagnose(RunTimeErrorDiagnostic(error->Number, error->Location, error->Failure));
        exit_code = error->Number;
      }
    } catch (const std::bad_alloc&) {
      // The report is lost here, as its data went out of scope with the inner block.
      real_host.Diagnose(RunTimeErrorDiagnostic(dos::kOutOfMemory, "Allocate", {}));
      exit_code = dos::kOutOfMemory;
    }
  } catch (const KeyboardBreak&) {
    exit_code = 255;
  }
  console.Close();
  return exit_code;
}

}  // namespace parvel
