#include "run/check_sequence.h"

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
#include "lists/added_outputs.h"
#include "lists/area_listing.h"
#include "lists/output_lists.h"
#include "lists/template_expansion.h"
#include "run/check_host.h"
#include "run/run_diagnostics.h"
#include "run/run_sequence.h"
#include "run/run_state.h"
#include "settings/settings_file.h"

namespace parvel {

namespace {

struct CheckReport {
  std::vector<std::string> Attention;
  std::vector<std::string> Information;
};

// "TEXT (HOST PATH)", or what keeps the text from having one.
std::string WithHostPath(Host& host, const std::string& dos_path) {
  std::string host_path = host.HostPathOf(dos_path);
  return dos_path + " (" + (host_path.empty() ? "its drive has no directory" : host_path) + ")";
}

std::string VerdictText(AreaVerdict verdict, const BbsData& bbs, const FileAreaRecord& area,
                        const CallerView& caller) {
  const std::string level = std::to_string(caller.SecurityLevel);
  switch (verdict) {
    case AreaVerdict::Selected:
      return "selected";
    case AreaVerdict::AreaSecurity:
      return "passed over: its security " + std::to_string(AreaSecurity(area)) +
             " is above SECURITY " + level;
    case AreaVerdict::GroupSecurity: {
      auto group = GroupOf(bbs.GroupList, area);
      return "passed over: the security " + std::to_string(GroupSecurity(bbs.GroupList[*group])) +
             " of its group is above SECURITY " + level;
    }
    case AreaVerdict::AreaFlags:
      return "passed over: the flags of the settings do not give access to it";
    case AreaVerdict::GroupFlags:
      return "passed over: the flags of the settings do not give access to its group";
    case AreaVerdict::NoNumber:
      return "passed over: a record after the 65,535th has no area number";
  }
  return {};
}

void ReportAreas(Host& host, const RunState& state, const std::vector<AreaDecision>& decisions,
                 CheckReport& report) {
  for (const AreaDecision& decision : decisions) {
    std::string line = "Area " + std::to_string(decision.Position) + " " +
                       AreaName(decision.Area) + ": " +
                       VerdictText(decision.Verdict, state.Bbs, decision.Area,
                                   state.Settings.Caller);
    if (decision.Verdict == AreaVerdict::Selected &&
        !host.OrdinaryFileExists(HeaderPath(state.Bbs.FileBaseDir,
                                            static_cast<std::uint16_t>(decision.Position)))) {
      line.append("; it has no header file");
    }
    report.Information.push_back(line);
  }
}

std::string ListLine(const std::string& caption, const ListTotals& totals) {
  return caption + " would hold " + NumberText(totals.Files) + " files, " +
         NumberText(Kilobytes(totals.Bytes)) + "k";
}

// The steps of a run that read, each fatal stop kept as a line needing
// attention. Returns false when the check cannot go on.
bool CheckSteps(Host& real_host, RunState& state, CheckReport& report) {
  CheckHost host(real_host);
  // The warnings not yet kept, in the order given.
  std::size_t kept = 0;
  auto keep_warnings = [&] {
    for (; kept < host.Warnings().size(); ++kept) report.Attention.push_back(host.Warnings()[kept]);
  };
  auto stopped = [&](const FatalStopEnd& end) {
    keep_warnings();
    report.Attention.push_back(end.Diagnostic.empty() ? end.Message : end.Diagnostic);
    return false;
  };
  std::vector<AreaDecision> decisions;
  try {
    state.Country = host.ReadCountryInfo();
    TakeBbsDir(host, state.Bbs);
    ReadBbsConfig(host, state.Bbs);
    AssignBounded(state.TodayText, TodayTextFor(host.Today(), state.Country), kTodayTextMax);
    LoadGroups(host, state.Bbs, state.Cursor.Area);
    // The settings notes are warnings of the run: kept here, so that they
    // stand before what the later steps find.
    ReadSettingsFile(host, state.Settings);
    keep_warnings();
    state.CutoffStamp = CutoffStampFor(host.Today(), state.Settings.DaysBack);
    LoadAreas(host, state.Settings.Caller, state.Bbs, state.Cursor.Area, &decisions);
  } catch (const FatalStopEnd& end) {
    return stopped(end);
  }

  const BbsData& bbs = state.Bbs;
  report.Information.push_back(
      "BBS home: " + (bbs.BbsDir == "\\" && host.GetEnvironment("RA").empty()
                          ? std::string("RA is not set")
                          : WithHostPath(host, bbs.BbsDir)));
  report.Information.push_back("CONFIG.RA: " + WithHostPath(host, bbs.ConfigPath));
  report.Information.push_back("FGROUPS.RA: " + WithHostPath(host, bbs.GroupsPath));
  report.Information.push_back("FILES.RA: " + WithHostPath(host, bbs.AreasPath));
  report.Information.push_back("File base: " + WithHostPath(host, bbs.FileBaseDir));
  for (const auto& [caption, setting] :
       {std::pair<const char*, const std::string*>{"All-files list", &state.Settings.AllFilesPath},
        {"New-files list", &state.Settings.NewFilesPath}}) {
    report.Information.push_back(std::string(caption) + ": " +
                                 WithHostPath(host, ListPathText(*setting)));
  }
  const ListSettings& settings = state.Settings;
  if (settings.Charset == TextCharset::Utf8) {
    report.Information.push_back(
        "Character set: UTF-8 (the lists, the settings file and the templates)");
  }
  for (const AddedOutput& added : AddedOutputsOf(settings)) {
    report.Information.push_back(
        std::string(added.Kind == AddedOutputKind::WebPage ? "Web page" : "JSON document") +
        ": " + WithHostPath(host, added.PathText));
  }
  ReportAreas(host, state, decisions, report);

  bool listable = true;
  try {
    RequireFileBase(host, bbs);
  } catch (const FatalStopEnd& end) {
    report.Attention.push_back(end.Diagnostic);
    listable = false;
  }
  try {
    RefuseDestructiveLists(host, state.Settings, FilesTheRunReads(bbs), state.Lists);
  } catch (const FatalStopEnd& end) {
    report.Attention.push_back(end.Diagnostic);
  }
  if (!listable) return false;

  // The listing itself, into lists that keep nothing.
  state.Lists.AllFilesList = std::make_unique<DiscardedList>();
  state.Lists.NewFilesList = std::make_unique<DiscardedList>();
  const ListingInput input = state.Input();
  try {
    CopyRunTemplate(host, input, state.Cursor, state.Lists, "HEADER.TXT");
    ListEveryArea(host, input, state.Cursor, state.Lists);
    CopyRunTemplate(host, input, state.Cursor, state.Lists, "FOOTER.TXT");
  } catch (const FatalStopEnd& end) {
    return stopped(end);
  }
  keep_warnings();
  report.Information.push_back(
      ListLine("The all-files list", state.Cursor.RunTotals[Index(ListKind::AllFiles)]));
  report.Information.push_back(
      ListLine("The new-files list", state.Cursor.RunTotals[Index(ListKind::NewFiles)]));
  return true;
}

void WriteReport(Console& console, const CheckReport& report) {
  for (const auto* lines : {&report.Attention, &report.Information}) {
    for (const std::string& line : *lines) {
      console.WriteBbsText(line);
      console.WriteLineEnd();
    }
  }
  console.Flush();
}

}  // namespace

int RunCheck(Host& host) {
  Console& console = host.console();
  CheckReport report;
  int exit_code = 0;
  try {
    try {
      RunState state;
      CheckSteps(host, state, report);
      WriteReport(console, report);
      exit_code = report.Attention.empty() ? 0 : 1;
    } catch (const RunTimeErrorEnd& end) {
      WriteReport(console, report);
      console.Write(RunTimeErrorLine(end.Number, end.Location));
      console.WriteLineEnd();
      console.Flush();
      host.Diagnose(RunTimeErrorDiagnostic(end.Number, end.Location, host.LastFailure()));
      exit_code = end.Number;
    } catch (const std::bad_alloc&) {
      host.Diagnose(RunTimeErrorDiagnostic(dos::kOutOfMemory, "Allocate", host.LastFailure()));
      exit_code = dos::kOutOfMemory;
    }
  } catch (const KeyboardBreak&) {
    exit_code = 255;
  }
  console.Close();
  return exit_code;
}

}  // namespace parvel
