#include "run/run_sequence.h"

#include <new>
#include <string>

#include "bbs/area_selection.h"
#include "bbs/file_location.h"
#include "host/dos_error.h"
#include "lists/area_listing.h"
#include "lists/template_expansion.h"
#include "run/banner.h"
#include "run/dates.h"
#include "run/fatal_stop.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "settings/settings_file.h"
#include "settings/text_ops.h"

namespace parvel {

namespace {

void WriteBanner(RunState& state) {
  Console& console = state.host.console();
  console.WriteLineEnd();
  console.WriteLineEnd();
  for (const std::string& line : BannerLines()) {
    console.Write(line);
    console.WriteLineEnd();
  }
  console.WriteLineEnd();
}

void TakeBbsDir(RunState& state) {
  AssignBounded(state.BbsDir, state.host.GetEnvironment("RA"), kDirectoryMax);
  EnsureTrailingBackslash(state.BbsDir);
}

void ReadBbsConfig(RunState& state) {
  std::string path;
  AssignBounded(path, "CONFIG.RA;.;" + state.BbsDir, kLineMax);
  if (!FindOnSearchList(state.host, path)) FatalStop(state, "Cannot find CONFIG.RA", 1);
  Opened<RecordFile> opened = state.host.OpenRecordFile(path, kBbsConfigRecordSize);
  if (!opened.file) {
    std::string message;
    AssignBounded(message, "Cannot access " + path, kLineMax);
    FatalStop(state, message, 1);
  }
  CheckOk(state, opened.file->ReadRecord(state.BbsConfig.bytes.data()), "ReadBbsConfig");
  CheckOk(state, opened.file->Close(), "ReadBbsConfig");
  AssignBounded(state.FileBaseDir, FileBasePath(state.BbsConfig), kDirectoryMax);
  EnsureTrailingBackslash(state.FileBaseDir);
}

std::unique_ptr<ListFile> CreateList(RunState& state, const std::string& list_path) {
  std::string path;
  AssignBounded(path, list_path, kDirectoryMax);
  Opened<ListFile> opened = state.host.CreateListFile(path);
  if (!opened.file) RunTimeError(state, opened.error, "CreateList");
  return std::move(opened.file);
}

void CloseLists(RunState& state) {
  CheckOk(state, state.AllFilesList->Flush(), "CloseList");
  CheckOk(state, state.NewFilesList->Flush(), "CloseList");
  CheckOk(state, state.AllFilesList->Commit(), "CloseList");
  CheckOk(state, state.NewFilesList->Commit(), "CloseList");
  state.AllFilesList.reset();
  state.NewFilesList.reset();
}

void RunSteps(RunState& state) {
  // 1. Start-up.
  state.SoundOff = false;
  state.Country = state.host.ReadCountryInfo();
  // 2, 3. Colours and banner.
  SetTextColours(state, 3, 0);
  WriteBanner(state);
  // 4, 5. The BBS home and its configuration.
  TakeBbsDir(state);
  ReadBbsConfig(state);
  // 6. Date text.
  BuildTodayText(state);
  // 7, 8. Groups; the ignore list starts empty.
  LoadGroups(state);
  state.IgnoreList.names.clear();
  // 9, 10. Settings, then the cutoff they decide.
  ReadSettingsFile(state);
  ComputeCutoff(state);
  // 11. Areas.
  LoadAreas(state);
  // 12. Lists.
  state.AllFilesList = CreateList(state, state.AllFilesPath);
  state.NewFilesList = CreateList(state, state.NewFilesPath);
  // 13 to 15. Run header, areas, run footer.
  CopyRunTemplate(state, "HEADER.TXT");
  for (std::size_t index = 0; index < state.AreaList.size(); ++index) {
    state.CurrentArea = state.AreaList[index].record;
    state.CurrentAreaEntry = index;
    ProcessArea(state);
  }
  CopyRunTemplate(state, "FOOTER.TXT");
  // 16, 17. Close the lists, release the ordered lists.
  CloseLists(state);
  state.IgnoreList.names.clear();
  state.AreaList.clear();
  state.GroupList.clear();
  // 18. Two line ends.
  state.host.console().WriteLineEnd();
  state.host.console().WriteLineEnd();
}

}  // namespace

int RunParvel(Host& host) {
  Console& console = host.console();
  int exit_code = 0;
  try {
    try {
      // The state, and with it every unfinished list, is gone before a
      // handler below runs.
      RunState state(host);
      RunSteps(state);
    } catch (const std::bad_alloc&) {
      console.EnsureLineStart();
      console.Write(RunTimeErrorLine(dos::kOutOfMemory, "Allocate"));
      console.WriteLineEnd();
      exit_code = dos::kOutOfMemory;
    }
  } catch (const RunEnd& end) {
    exit_code = end.exit_code;
  } catch (const KeyboardBreak&) {
    exit_code = 255;
    try {
      console.EnsureLineStart();
      console.Write("^C");
      console.WriteLineEnd();
    } catch (const KeyboardBreak&) {
    }
  }
  console.Close();
  return exit_code;
}

}  // namespace parvel
