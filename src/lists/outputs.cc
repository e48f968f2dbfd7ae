#include "lists/outputs.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"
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

// Ends the commit of an output that is in place: memory that runs out
// now, or a break, costs at most the warning and changes nothing of how
// the run ends.
void SettleOutput(Host& host, Output& output, bool sync_directory) {
  try {
    if (output.File->Settle(sync_directory) == 0) return;
    const HostFailure& failure = output.File->Failure();
    host.Warn(failure.Path + ": " + failure.Reason +
              " while the commit was finished; the lists are in place");
  } catch (const std::bad_alloc&) {
  } catch (const KeyboardBreak&) {
  }
}

}  // namespace

OutputSet PlanOutputs(const ListSettings& settings) {
  OutputSet outputs;
  for (const OutputRow& row : OutputTable()) {
    const std::string& path = settings.*row.Path;
    if (!row.Always && IsBlank(path)) continue;
    Output& output = outputs.Planned.emplace_back();
    output.Row = &row;
    output.PathText = ListPathText(path);
  }
  return outputs;
}

void RefuseDestructiveOutputs(Host& host, const std::vector<std::string>& inputs, bool quiet,
                              OutputSet& outputs) {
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
  for (Output& output : outputs.Planned) {
    Opened<ListFile> opened = host.CreateListFile(output.PathText);
    if (!opened.File) RunTimeError(opened.Error, output.Row->CreateLocation, opened.Failure);
    output.File = std::move(opened.File);
    if (output.Row->FollowsCharset && input.Settings.Charset == TextCharset::Utf8) {
      output.File = MakeUtf8ListFile(std::move(output.File));
    }
    if (output.Row->Kind == OutputKind::AllFilesList) outputs.AllFilesList = output.File.get();
    if (output.Row->Kind == OutputKind::NewFilesList) outputs.NewFilesList = output.File.get();
  }
  for (Output& output : outputs.Planned) {
    if (output.Row->MakeWriter == nullptr) continue;
    output.Writer = output.Row->MakeWriter(host, input, today, *output.File, output.PathText);
    output.Writer->Begin();
    outputs.Observers.push_back(output.Writer.get());
  }
}

void NoteArea(OutputSet& outputs, const ListedArea& area) {
  for (ListingObserver* observer : outputs.Observers) observer->BeginArea(area);
}

void NotePassedArea(OutputSet& outputs, const ListedArea& area, AreaVerdict verdict) {
  for (ListingObserver* observer : outputs.Observers) observer->PassArea(area, verdict);
}

void NoteAreaEnd(OutputSet& outputs) {
  for (ListingObserver* observer : outputs.Observers) observer->EndArea();
}

void FinishOutputs(OutputSet& outputs) {
  for (ListingObserver* observer : outputs.Observers) observer->Finish();
}

void CommitOutputs(Host& host, OutputSet& outputs) {
  std::vector<Output>& files = outputs.Planned;
  for (Output& file : files) CheckOk(file.File->Flush(), file.File->Failure(), "CloseList");
  // The last moment a break leaves every earlier file.
  host.CheckBreak();
  CheckOk(files.front().File->Commit(), files.front().File->Failure(), "CloseList");
  // Puts back the files before `failed`, the last first; returns the path
  // texts of those that could not be put back.
  auto restore_before = [&](std::size_t failed) {
    std::vector<const Output*> stuck;
    for (std::size_t i = failed; i-- > 0;) {
      if (files[i].File->Restore() != 0) stuck.push_back(&files[i]);
    }
    return stuck;
  };
  for (std::size_t i = 1; i < files.size(); ++i) {
    int error = 0;
    try {
      error = files[i].File->Commit();
    } catch (...) {
      // Memory that runs out now must not leave the files mixed either.
      restore_before(i);
      throw;
    }
    if (error == 0) continue;
    const HostFailure failure = files[i].File->Failure();
    const std::vector<const Output*> stuck = restore_before(i);
    if (!stuck.empty()) {
      std::string fresh;
      std::string earlier;
      for (const Output& file : files) {
        const bool is_fresh = std::find(stuck.begin(), stuck.end(), &file) != stuck.end();
        std::string& names = is_fresh ? fresh : earlier;
        names += (names.empty() ? "" : " and ") + file.PathText;
      }
      const bool one_fresh = stuck.size() == 1;
      const bool one_earlier = files.size() - stuck.size() == 1;
      host.Diagnose(
          "the lists are mixed: " + failure.Path + " could not replace the earlier list (" +
          failure.Reason + "), and the earlier " + stuck.back()->PathText +
          " could not be put back (" + stuck.back()->File->Failure().Path + ": " +
          stuck.back()->File->Failure().Reason + "); " + fresh + (one_fresh ? " is" : " are") +
          " new, " + earlier + (one_earlier ? " is the earlier one" : " are the earlier ones"));
    }
    RunTimeError(error, "CloseList", failure);
  }
  // The earlier files' second names go first, then each directory is
  // synced once, so that a run killed meanwhile leaves no stray name.
  for (Output& file : files) SettleOutput(host, file, false);
  for (std::size_t i = 0; i < files.size(); ++i) {
    bool synced = false;
    for (std::size_t before = 0; before < i; ++before) {
      synced = synced || SameFile(files[before].Target.Directory, files[i].Target.Directory);
    }
    if (!synced) SettleOutput(host, files[i], true);
  }
  // The writers go before their files.
  outputs.Observers.clear();
  outputs.AllFilesList = nullptr;
  outputs.NewFilesList = nullptr;
  for (Output& file : files) file.Writer.reset();
  files.clear();
}

}  // namespace parvel
