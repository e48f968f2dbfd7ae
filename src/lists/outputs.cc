#include "lists/outputs.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/limits.h"
#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/list_archive.h"
#include "lists/site_output.h"
#include "lists/utf8_list_file.h"

namespace parvel {

namespace {

// True when an output at `target` would replace the file `other`.
bool Replaces(const ListTarget& target, const FileIdentity& other) {
  return !target.InPlace && SameFile(target.File, other);
}

// True when two outputs would end up as one file: the same existing file,
// or the same final name in the same directory.
bool SameTarget(const ListTarget& a, const ListTarget& b) {
  if (a.InPlace || b.InPlace) return false;
  return SameFile(a.File, b.File) ||
         (SameFile(a.Directory, b.Directory) && a.FinalName == b.FinalName);
}

[[noreturn]] void Refuse(const Output& output, std::string_view other) {
  std::string message;
  AssignBounded(message, "Cannot write " + output.PathText + " over " + std::string(other),
                kLineMax);
  const std::string& host_path = output.Target.HostPath;
  FatalStop(message, 1,
            {output.PathText, 0,
             "refused: it is the same file as " + std::string(other) +
                 (host_path.empty() ? std::string() : " (" + host_path + ")") +
                 ", which the run reads or writes; nothing was written"});
}

[[noreturn]] void RefuseStandardOutput(const Output& output, std::string_view other) {
  std::string message;
  AssignBounded(message, "Cannot write " + output.PathText + " to standard output", kLineMax);
  FatalStop(message, 1,
            {output.PathText, 0,
             "refused: standard output already takes " + std::string(other) +
                 (other == "the console" ? "; with -q it takes the list" : "") +
                 "; nothing was written"});
}

// Removes the second name of the earlier file of an output that is in
// place. A name that cannot go is only a warning: the outputs are in
// place, and a later run removes it. Memory that runs out now, or a
// break, costs at most the warning.
void DropEarlierFile(Host& host, Output& output) {
  try {
    if (output.File->Settle(false) == 0) return;
    const HostFailure& failure = output.File->Failure();
    host.Warn(failure.Path + ": " + failure.Reason +
              " while the earlier file's second name was removed; the outputs are in place, "
              "and the next run removes it");
  } catch (const std::bad_alloc&) {
  } catch (const KeyboardBreak&) {
  }
}

// Syncs the directory of an output that is in place; false when the disk
// did not confirm it, with what failed added to `unconfirmed`. Memory that
// runs out leaves it unknown, which is no confirmation either.
bool SyncDirectoryOf(Output& output, std::string& unconfirmed) {
  try {
    if (output.File->Settle(true) == 0) return true;
    const HostFailure& failure = output.File->Failure();
    unconfirmed += (unconfirmed.empty() ? "" : "; ") + failure.Path + ": " + failure.Reason;
  } catch (const std::bad_alloc&) {
  }
  return false;
}

// The path texts of `outputs`, joined by " and ", and what they are.
std::string SayOf(const std::vector<const Output*>& outputs, std::string_view one,
                  std::string_view many) {
  std::string text;
  for (const Output* output : outputs) text += (text.empty() ? "" : " and ") + output->PathText;
  return text + " " + std::string(outputs.size() == 1 ? one : many);
}

// The words of a commit that failed at `files[failed]` and could not put
// every file back (`stuck`): what failed and why, what could not be put
// back and where its earlier file is now, and what each path holds.
std::string MixedOutputsText(const std::vector<Output>& files, std::size_t failed,
                             const HostFailure& failure, const std::vector<const Output*>& stuck) {
  std::vector<const Output*> fresh;
  std::vector<const Output*> missing;
  std::vector<const Output*> earlier;
  std::string not_back;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Output* file = &files[i];
    if (std::find(stuck.begin(), stuck.end(), file) == stuck.end()) {
      earlier.push_back(file);
      continue;
    }
    (i == failed ? missing : fresh).push_back(file);
    const HostFailure& why = file->File->Failure();
    not_back += (not_back.empty() ? "" : ", ") + file->PathText +
                " could not be put back as it was (" + why.Path + ": " + why.Reason + ")";
  }
  std::string holds;
  for (const std::string& part :
       {fresh.empty() ? "" : SayOf(fresh, "is new", "are new"),
        missing.empty() ? "" : SayOf(missing, "is missing", "are missing"),
        earlier.empty() ? "" : SayOf(earlier, "is the earlier one", "are the earlier ones")}) {
    if (!part.empty()) holds += (holds.empty() ? "" : ", ") + part;
  }
  return "the outputs are mixed: " + failure.Path + " could not be put in place (" +
         failure.Reason + "), and " + not_back + "; " + holds + "; run again";
}

// What the archive `archive` of `list` says of it: the list's name, the
// board's, and the run's time `now`, read once for both archives.
ListArchivePlan ArchivePlanOf(Host& host, const ListingInput& input, const LocalDateTime& now,
                              const Output& list, const Output& archive) {
  ListArchivePlan plan;
  plan.Format = ArchiveFormatOf(archive.PathText);
  plan.MemberName = MemberNameOf(list.PathText);
  plan.Comment = ArchiveCommentOf(BbsName(input.Bbs.BbsConfig));
  plan.Time = now;
  plan.UnixSeconds = UnixSecondsOf(now, host.UtcOffsetMinutes(now));
  plan.HostPath =
      archive.Target.HostPath.empty() ? host.HostPathOf(archive.PathText) : archive.Target.HostPath;
  return plan;
}

}  // namespace

OutputSet PlanOutputs(const ListSettings& settings) {
  OutputSet outputs;
  PlanViewOutputs(settings, 0, outputs);
  return outputs;
}

void PlanViewOutputs(const ListSettings& settings, std::size_t view, OutputSet& outputs) {
  if (outputs.Views.size() <= view) outputs.Views.resize(view + 1);
  for (const OutputRow& row : OutputTable()) {
    const std::string& path = settings.*row.Path;
    if (!row.Always && IsBlank(path)) continue;
    Output& output = outputs.Planned.emplace_back();
    output.Row = &row;
    output.View = view;
    output.PathText = ListPathText(path);
  }
}

void RefuseDestructiveOutputs(Host& host, const std::vector<std::string>& inputs, bool quiet,
                              OutputSet& outputs,
                              const std::vector<std::string>& input_directories) {
  std::vector<Output>& planned = outputs.Planned;
  for (std::size_t i = 0; i < planned.size(); ++i) {
    Output& output = planned[i];
    output.Target = host.ResolveListTarget(output.PathText);
    if (output.Target.StandardOutput && !quiet) RefuseStandardOutput(output, "the console");
    if (!output.Target.InPlace) {
      // An input that is not there yet (a template) keeps its name: a list
      // written there would be read as that input by every later run.
      for (const std::string& input : inputs) {
        if (SameTarget(output.Target, host.ResolveListTarget(input))) Refuse(output, input);
      }
    }
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      const Output& other = planned[earlier];
      if (output.Target.StandardOutput && other.Target.StandardOutput) {
        RefuseStandardOutput(output, other.PathText);
      }
      if (SameTarget(output.Target, other.Target)) Refuse(output, other.PathText);
    }
    if (output.Row->Kind == OutputKind::WebSite) {
      RefuseSiteOverKeptFiles(host, inputs, input_directories, planned, i);
    }
  }
}

void RefuseOutputOver(const OutputSet& outputs, const FileIdentity& opened,
                      std::string_view path_text) {
  for (const Output& output : outputs.Planned) {
    if (Replaces(output.Target, opened)) Refuse(output, path_text);
  }
}

void CreateOutputs(Host& host, const ListingInput& input, const CalendarDate& today,
                   OutputSet& outputs) {
  CreateOutputs(host, std::span<const ListingInput>(&input, 1), today, outputs);
}

void CreateOutputs(Host& host, std::span<const ListingInput> inputs, const CalendarDate& today,
                   OutputSet& outputs) {
  for (Output& output : outputs.Planned) {
    Opened<ListFile> opened = output.Row->Kind == OutputKind::WebSite
                                  ? CreateSiteListFile(host, output.PathText)
                                  : host.CreateListFile(output.PathText);
    if (!opened.File) RunTimeError(opened.Error, output.Row->CreateLocation, opened.Failure);
    output.File = std::move(opened.File);
    if (!opened.Warning.empty()) host.Warn(opened.Warning);
  }
  // An archive takes the list's bytes as they go to its file, so it wraps
  // the file beneath the conversion to UTF-8: the list of its own view. The
  // clock is read only where there is one.
  std::optional<LocalDateTime> now;
  for (Output& archive : outputs.Planned) {
    if (!archive.Row->Wraps) continue;
    if (!now) now = host.Now();
    for (Output& list : outputs.Planned) {
      if (list.View != archive.View || list.Row->Kind != *archive.Row->Wraps) continue;
      list.File = MakeArchivedListFile(
          std::move(list.File), *archive.File,
          ArchivePlanOf(host, inputs[archive.View], *now, list, archive));
    }
  }
  for (Output& output : outputs.Planned) {
    const ListingInput& input = inputs[output.View];
    ViewLists& lists = outputs.Views[output.View];
    if (output.Row->FollowsCharset && input.Settings.Charset == TextCharset::Utf8) {
      output.File = MakeUtf8ListFile(std::move(output.File));
    }
    if (output.Row->Kind == OutputKind::AllFilesList) lists.AllFilesList = output.File.get();
    if (output.Row->Kind == OutputKind::NewFilesList) lists.NewFilesList = output.File.get();
  }
  for (Output& output : outputs.Planned) {
    if (output.Row->MakeWriter == nullptr) continue;
    output.Writer =
        output.Row->MakeWriter(host, inputs[output.View], today, *output.File, output.PathText);
    output.Writer->Begin();
    outputs.Views[output.View].Observers.push_back(output.Writer.get());
  }
}

void NoteArea(ViewLists& outputs, const ListedArea& area) {
  for (ListingObserver* observer : outputs.Observers) observer->BeginArea(area);
}

void NotePassedArea(ViewLists& outputs, const ListedArea& area, AreaVerdict verdict) {
  for (ListingObserver* observer : outputs.Observers) observer->PassArea(area, verdict);
}

void NoteAreaEnd(ViewLists& outputs) {
  for (ListingObserver* observer : outputs.Observers) observer->EndArea();
}

void FinishOutputs(OutputSet& outputs) {
  for (ViewLists& view : outputs.Views) {
    for (ListingObserver* observer : view.Observers) observer->Finish();
  }
}

void CommitOutputs(Host& host, OutputSet& outputs) {
  std::vector<Output>& files = outputs.Planned;
  for (Output& file : files) CheckOk(file.File->Flush(), *file.File, "CloseList");
  // The last moment a break leaves every earlier file.
  host.CheckBreak();
  // Undoes the commits up to `failed`, which a failed commit may have
  // changed too, the last first; returns the outputs that could not be
  // put back.
  auto restore_through = [&](std::size_t failed) {
    std::vector<const Output*> stuck;
    for (std::size_t i = failed + 1; i-- > 0;) {
      if (files[i].File->Restore() != 0) stuck.push_back(&files[i]);
    }
    return stuck;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    int error = 0;
    try {
      error = files[i].File->Commit();
    } catch (...) {
      // Memory that runs out now must not leave the files mixed either.
      restore_through(i);
      throw;
    }
    if (error == 0) continue;
    const HostFailure failure = files[i].File->Failure();
    const std::vector<const Output*> stuck = restore_through(i);
    if (!stuck.empty()) {
      UnconfirmedCommit(MixedOutputsText(files, i, failure, stuck), {error, "CloseList", failure});
    }
    RunTimeError(error, "CloseList", failure);
  }
  // Every output is in place: the earlier files' second names go, then
  // each directory is synced once, which confirms the removals too.
  for (Output& file : files) DropEarlierFile(host, file);
  std::string unconfirmed;
  bool confirmed = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    bool synced = false;
    for (std::size_t before = 0; before < i; ++before) {
      synced = synced || SameFile(files[before].Target.Directory, files[i].Target.Directory);
    }
    if (!synced) confirmed = SyncDirectoryOf(files[i], unconfirmed) && confirmed;
  }
  // The writers go before their files.
  for (ViewLists& view : outputs.Views) view = {};
  for (Output& file : files) file.Writer.reset();
  files.clear();
  if (!confirmed) {
    UnconfirmedCommit("the new outputs were put in place, but the disk did not confirm them" +
                      (unconfirmed.empty() ? std::string() : " (" + unconfirmed + ")") +
                      "; after a crash the earlier ones may be back: run again");
  }
}

}  // namespace parvel
