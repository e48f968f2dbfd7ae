#include "run/run_sequence.h"

#include <new>
#include <string>
#include <vector>

#include "bbs/area_selection.h"
#include "bbs/bbs_home.h"
#include "core/dates.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "host/dos_error.h"
#include "lists/area_listing.h"
#include "lists/output_locks.h"
#include "lists/outputs.h"
#include "lists/template_expansion.h"
#include "run/banner.h"
#include "run/run_diagnostics.h"
#include "run/run_state.h"
#include "settings/settings_file.h"

namespace parvel {

namespace {

void WriteBanner(Console& console) {
  console.WriteLineEnd();
  console.WriteLineEnd();
  for (const std::string& line : BannerLines()) {
    console.Write(line);
    console.WriteLineEnd();
  }
  console.WriteLineEnd();
}

// The message in light red without a line end, a beep, a pause of 2.5 s;
// the sysop's words for it on standard error.
void ShowFatalStop(Host& host, const FatalStopEnd& end) {
  Console& console = host.console();
  console.SetTextColours(12, 0);
  console.Write(end.Message);
  console.Flush();
  host.Diagnose(NoticeText(end.Attention));
  console.Beep(1500, 150);  // the sound is never off in a run
  host.Wait(2500);
}

// "Runtime error NNN at LOCATION." on a line of its own; on standard error
// what failed, on which host path and why.
void ShowRunTimeError(Host& host, int number, std::string_view location,
                      const HostFailure& failure) {
  Console& console = host.console();
  console.EnsureLineStart();
  console.Write(RunTimeErrorLine(number, location));
  console.WriteLineEnd();
  console.Flush();
  host.Diagnose(RunTimeErrorDiagnostic(number, location, failure));
}

// The end of a complete run on the console. The outputs are in place:
// nothing from here on changes how the run ends.
void EndConsoleOfCompleteRun(Console& console) {
  try {
    console.WriteLineEnd();
    console.WriteLineEnd();
  } catch (const KeyboardBreak&) {
  }
}

// The outputs are in place, but not for sure: the console ends as for a
// complete run, or, where a failed commit left them mixed, with its
// run-time error; standard error says which outputs and why. A break
// changes nothing of it.
void ShowUnconfirmedCommit(Host& host, const UnconfirmedCommitEnd& end) {
  try {
    const RunTimeErrorEnd& error = end.Error;
    if (error.Number != 0) {
      ShowRunTimeError(host, error.Number, error.Location, error.Failure);
    } else {
      EndConsoleOfCompleteRun(host.console());
    }
  } catch (const KeyboardBreak&) {
  }
  host.Diagnose(end.Diagnostic);
}

// Runs the steps and shows an early end, once the state, and with it every
// unfinished list, is gone.
int RunToEnd(Host& host, const RunChoices& choices) {
  try {
    try {
      RunState state;
      RunSteps(host, state, choices, {});
      return 0;
    } catch (const FatalStopEnd& end) {
      ShowFatalStop(host, end);
      return end.ExitCode;
    } catch (const RunTimeErrorEnd& end) {
      ShowRunTimeError(host, end.Number, end.Location, end.Failure);
      return end.Number;
    } catch (const UnconfirmedCommitEnd& end) {
      ShowUnconfirmedCommit(host, end);
      return kUnconfirmedCommitExitCode;
    } catch (const OutputsHeldEnd& end) {
      // The console has no message for this end; the sysop's words go to
      // standard error alone.
      host.Diagnose(NoticeText(end.Attention));
      return kOutputsHeldExitCode;
    }
  } catch (const std::bad_alloc&) {
    ShowRunTimeError(host, dos::kOutOfMemory, "Allocate", {});
    return dos::kOutOfMemory;
  }
}

}  // namespace

void RunSteps(Host& host, RunState& state, const RunChoices& choices,
              const RunListeners& listeners) {
  Console& console = host.console();
  // Start-up: the country's date format, the colours and the banner.
  state.Country = host.ReadCountryInfo();
  console.SetTextColours(3, 0);
  WriteBanner(console);
  // The BBS home and its configuration, then today's date text.
  TakeBbsDir(host, state.Bbs);
  ReadBbsConfig(host, state.Bbs);
  state.Today = host.Today();
  AssignBounded(state.TodayText, TodayTextFor(state.Today, state.Country), kTodayTextMax);
  // The groups; then the settings, and the cutoff that they decide. The
  // cutoff reads the date again, as the date text did.
  LoadGroups(host, state.Bbs, state.Cursor.Area);
  ReadSettingsFile(host, state.Settings);
  state.CutoffStamp = CutoffStampFor(host.Today(), state.Settings.DaysBack);
  // The areas the caller may see.
  LoadAreas(host, state.Settings.Caller, state.Bbs, state.Cursor.Area, listeners.AreaDecisions);
  // Nothing is written unless the file base is there and no output would
  // replace what the run reads or another output.
  RequireFileBase(host, state.Bbs);
  state.Outputs = PlanOutputs(state.Settings);
  RefuseDestructiveOutputs(host, FilesTheRunReads(state.Bbs), choices.Quiet, state.Outputs,
                           DirectoriesTheRunReads(state.Bbs));
  // One run at a time puts outputs in these directories.
  LockOutputs(host, state.Outputs, choices.WaitSeconds);
  // Every output: the run header, every area, the run footer; then they
  // replace the earlier ones.
  const ListingInput input = state.Input();
  CreateOutputs(host, input, state.Today, state.Outputs);
  if (listeners.Listing != nullptr) state.Outputs.Observers.push_back(listeners.Listing);
  CopyRunTemplate(host, input, state.Cursor, state.Outputs, "HEADER.TXT");
  ListEveryArea(host, input, state.Cursor, state.Outputs);
  CopyRunTemplate(host, input, state.Cursor, state.Outputs, "FOOTER.TXT");
  FinishOutputs(state.Outputs);
  if (choices.Strict && host.WarningCount() != 0) {
    FatalStop("Stopped by --strict", 1,
              {"", 0,
               "--strict: the run gave " + CountText(host.WarningCount(), "warning") +
                   "; nothing was replaced"});
  }
  CommitOutputs(host, state.Outputs);
  EndConsoleOfCompleteRun(console);
}

std::vector<std::string> FilesTheRunReads(const BbsData& bbs) {
  return {bbs.ConfigPath, bbs.GroupsPath, bbs.AreasPath, "PARVEL.CFG",
          "HEADER.TXT",   "AHEADER.TXT",  "AFOOTER.TXT", "FOOTER.TXT"};
}

std::vector<std::string> DirectoriesTheRunReads(const BbsData& bbs) {
  return {bbs.BbsDir, bbs.FileBaseDir, HeaderPath(bbs.FileBaseDir, 1),
          DescriptionPath(bbs.FileBaseDir, 1)};
}

int RunParvel(Host& host, const RunChoices& choices) {
  Console& console = host.console();
  int exit_code = 0;
  try {
    exit_code = RunToEnd(host, choices);
  } catch (const KeyboardBreak&) {
    exit_code = 255;
    try {
      console.ShowBreak();
    } catch (const KeyboardBreak&) {
    }
  }
  console.Close();
  return exit_code;
}

}  // namespace parvel
