/*
 * Previews what the next run would change in the lists in place. The run's steps go over a host
 * that writes nothing, with each view's ViewDiff listening to the listing; afterwards the gathered
 * lines go to the real console and the exit code tells whether anything would change. An early end
 * of the steps arrives as an exception, which RunDiff turns into a message and an exit code.
 */
#include "run/diff_sequence.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/run_end.h"
#include "host/dos_error.h"
#include "lists/listing_fan_out.h"
#include "run/check_host.h"
#include "run/diff_report.h"
#include "run/run_diagnostics.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

namespace parvel {

namespace {

// The check's host, which writes nothing, but whose warnings go to
// standard error as a run's do.
class DiffHost : public CheckHost {
 public:
  // The base keeps its own host reference private, so a second one is held here for the calls
  // below.
  explicit DiffHost(Host& host) : CheckHost(host), real_(host) {}

  void Diagnose(std::string_view text) override { real_.Diagnose(text); }
  void Warn(std::string_view text) override { real_.Warn(text); }
  // Must go with the two overrides above: they bypass the base's list, whose count would stay 0.
  std::size_t WarningCount() override { return real_.WarningCount(); }

 private:
  Host& real_;
};

void WriteLines(Console& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    console.WriteBbsText(line);
    console.WriteLineEnd();
  }
  console.Flush();
}

// The steps and the report; an early end leaves by its exception.
int DiffToEnd(Host& real_host, const DiffChoices& choices) {
  DiffHost host(real_host);
  RunState state;
  // The views are made here, before the steps, so that each preview holds
  // its view's settings, which the steps read.
  state.Views.resize(std::max<std::size_t>(choices.SettingsFiles.size(), 1));
  // Pointers keep each ViewDiff at one address while the vector grows, as the fans refer to the
  // previews inside. `fans` has its full size from the start because the listeners point at its
  // elements.
  std::vector<std::unique_ptr<ViewDiff>> diffs;
  std::vector<ListingFanOut> fans(state.Views.size());
  RunListeners listeners;
  for (std::size_t v = 0; v < state.Views.size(); ++v) {
    diffs.push_back(std::make_unique<ViewDiff>(host, state.Views[v].Settings));
    diffs.back()->AddTo(fans[v]);
    // No area decisions are collected, since the preview's report does not use them.
    listeners.Views.push_back({nullptr, &fans[v]});
  }
  RunSteps(host, state,
           {.Strict = choices.Strict,
            .Quiet = choices.Quiet,
            .WaitSeconds = choices.WaitSeconds,
            .SettingsFiles = choices.SettingsFiles},
           listeners);
  bool changed = false;
  std::vector<std::string> lines;
  for (std::size_t v = 0; v < state.Views.size(); ++v) {
    // A preview of several views tells of each under its settings file.
    if (state.Views.size() > 1) {
      lines.push_back("View " + std::to_string(v + 1) + ": " + state.Views[v].Settings.Source.Path);
    }
    // Starts at false for each view because ReportLines only ever sets it; the results are then
    // joined, so one changed view is enough.
    bool view_changed = false;
    for (std::string& line : diffs[v]->ReportLines(&view_changed)) lines.push_back(std::move(line));
    changed = changed || view_changed;
  }
  // The lines go to the real console, as the DiffHost's is silent. A quiet preview still builds
  // them, for ReportLines also finds the answer that the exit code gives.
  if (!choices.Quiet) WriteLines(real_host.console(), lines);
  return changed ? kDiffChangedExitCode : 0;
}

}  // namespace

// Each early end gives its diagnostic even when quiet; only the console lines depend on Quiet. The
// outer try also takes a keyboard break raised inside one of the inner handlers, and Close follows
// every end handled here.
int RunDiff(Host& host, const DiffChoices& choices) {
  Console& console = host.console();
  int exit_code = 0;
  try {
    try {
      exit_code = DiffToEnd(host, choices);
    } catch (const FatalStopEnd& end) {
      if (!choices.Quiet) WriteLines(console, {"The next run would stop: " + end.Message});
      host.Diagnose(NoticeText(end.Attention));
      // The stop brings its own exit code, and the lines of the preview are not written, as they
      // are printed only after all steps are done.
      exit_code = end.ExitCode;
    } catch (const RunTimeErrorEnd& end) {
      if (!choices.Quiet) WriteLines(console, {RunTimeErrorLine(end.Number, end.Location)});
      host.Diagnose(RunTimeErrorDiagnostic(end.Number, end.Location, end.Failure));
      exit_code = end.Number;
    } catch (const OutputsHeldEnd& end) {
      host.Diagnose(NoticeText(end.Attention));
      exit_code = kOutputsHeldExitCode;
    } catch (const std::bad_alloc&) {
      host.Diagnose(RunTimeErrorDiagnostic(dos::kOutOfMemory, "Allocate", {}));
      exit_code = dos::kOutOfMemory;
    }
  } catch (const KeyboardBreak&) {
    exit_code = 255;
  }
  console.Close();
  return exit_code;
}

}  // namespace parvel
