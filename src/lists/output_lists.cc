/*
 * Keeps the outputs of a run from overwriting its inputs or each other, opens the two lists, and
 * puts all outputs in place as one step. RefuseDestructiveLists runs first, since it fills the
 * path texts and targets in OutputLists that RefuseListOver and CommitOutputLists read later.
 * CreateOutputLists opens only the two lists; the added outputs need their files open by the time
 * of the commit. CommitOutputLists flushes everything, commits file by file, and on a failure puts
 * back those already in place.
 */
#include "lists/output_lists.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/added_outputs.h"
#include "lists/utf8_list_file.h"

namespace parvel {

namespace {

std::unique_ptr<ListFile> CreateList(Host& host, const std::string& path) {
  Opened<ListFile> opened = host.CreateListFile(path);
  if (!opened.File) RunTimeError(opened.Error, "CreateList");
  return std::move(opened.File);
}

// True when a list at `target` would replace the file `other`.
bool Replaces(const ListTarget& target, const FileIdentity& other) {
  // The identity was taken when the target was resolved, so this test asks the host nothing.
  return !target.InPlace && SameFile(target.File, other);
}

// True when two lists would end up as one file: the same existing file, or
// the same final name in the same directory.
bool SameList(const ListTarget& a, const ListTarget& b) {
  if (a.InPlace || b.InPlace) return false;
  // The second test catches two outputs that do not exist yet, which have no file to compare: the
  // same directory and the same final name would still make them one.
  return SameFile(a.File, b.File) ||
         (SameFile(a.Directory, b.Directory) && a.FinalName == b.FinalName);
}

[[noreturn]] void Refuse(const std::string& list, const ListTarget& target,
                         std::string_view other) {
  std::string message;
  // Only the message of the fatal stop is cut to kLineMax; the longer text below keeps both names
  // whole and adds the host path when there is one.
  AssignBounded(message, "Cannot write " + list + " over " + std::string(other), kLineMax);
  std::string host_path = target.HostPath.empty() ? std::string() : " (" + target.HostPath + ")";
  FatalStop(message, 1,
            "refusing to write the list " + list + host_path + " over " + std::string(other) +
                ", which the run reads or writes: they are the same file; nothing was written");
}

// Reads the host's last failure, so it has to be called right after the Settle that failed, before
// another host call can replace it.
void WarnUnsettled(Host& host) {
  host.Warn(host.LastFailure().Path + ": " + host.LastFailure().Reason +
            " while the commit was finished; the lists are in place");
}

}  // namespace

void RefuseDestructiveLists(Host& host, const ListSettings& settings,
                            const std::vector<std::string>& inputs, OutputLists& lists) {
  // The order follows ListKind, because the arrays are read through Index(ListKind) further on.
  lists.PathTexts = {ListPathText(settings.AllFilesPath), ListPathText(settings.NewFilesPath)};
  for (std::size_t i = 0; i < lists.Targets.size(); ++i) {
    lists.Targets[i] = host.ResolveListTarget(lists.PathTexts[i]);
  }
  for (std::size_t i = 0; i < lists.Targets.size(); ++i) {
    const ListTarget& target = lists.Targets[i];
    // A target that does not exist yet has no file that an input could be, so the inputs need not
    // be identified for it.
    if (target.InPlace || !target.File.Exists) continue;
    for (const std::string& input : inputs) {
      if (Replaces(target, host.IdentifyFile(input))) Refuse(lists.PathTexts[i], target, input);
    }
  }
  const std::size_t all = Index(ListKind::AllFiles);
  const std::size_t fresh = Index(ListKind::NewFiles);
  if (SameList(lists.Targets[fresh], lists.Targets[all])) {
    Refuse(lists.PathTexts[fresh], lists.Targets[fresh], lists.PathTexts[all]);
  }
  // The added outputs, each as a list: against the inputs, then against
  // every output before it.
  lists.Added = AddedOutputsOf(settings);
  for (std::size_t i = 0; i < lists.Added.size(); ++i) {
    AddedOutput& added = lists.Added[i];
    added.Target = host.ResolveListTarget(added.PathText);
    if (!added.Target.InPlace && added.Target.File.Exists) {
      for (const std::string& input : inputs) {
        if (Replaces(added.Target, host.IdentifyFile(input))) {
          Refuse(added.PathText, added.Target, input);
        }
      }
    }
    for (std::size_t list = 0; list < lists.Targets.size(); ++list) {
      if (SameList(added.Target, lists.Targets[list])) {
        Refuse(added.PathText, added.Target, lists.PathTexts[list]);
      }
    }
    // Looking only at outputs before this one compares each pair once, and the refusal names the
    // later of the two: with three outputs, the third is held against the first and second.
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      if (SameList(added.Target, lists.Added[earlier].Target)) {
        Refuse(added.PathText, added.Target, lists.Added[earlier].PathText);
      }
    }
  }
}

void RefuseListOver(const OutputLists& lists, const FileIdentity& opened,
                    std::string_view path_text) {
  for (std::size_t i = 0; i < lists.Targets.size(); ++i) {
    if (Replaces(lists.Targets[i], opened)) Refuse(lists.PathTexts[i], lists.Targets[i], path_text);
  }
  for (const AddedOutput& added : lists.Added) {
    if (Replaces(added.Target, opened)) Refuse(added.PathText, added.Target, path_text);
  }
}

void CreateOutputLists(Host& host, const ListSettings& settings, OutputLists& lists) {
  lists.AllFilesList = CreateList(host, ListPathText(settings.AllFilesPath));
  lists.NewFilesList = CreateList(host, ListPathText(settings.NewFilesPath));
  // The conversion wraps the open file and takes ownership of it, so whoever writes through the
  // list pointers is converted without knowing it.
  if (settings.Charset == TextCharset::Utf8) {
    lists.AllFilesList = MakeUtf8ListFile(std::move(lists.AllFilesList));
    lists.NewFilesList = MakeUtf8ListFile(std::move(lists.NewFilesList));
  }
}

void CommitOutputLists(Host& host, OutputLists& lists) {
  // Every file of the commit in its order, with its path text and target.
  struct Committed {
    ListFile* File;
    const std::string* PathText;
    const ListTarget* Target;
  };
  // These are plain pointers into `lists`, so nothing may be added to or removed from lists.Added
  // until the commit is over.
  std::vector<Committed> files = {
      {lists.AllFilesList.get(), &lists.PathTexts[Index(ListKind::AllFiles)],
       &lists.Targets[Index(ListKind::AllFiles)]},
      {lists.NewFilesList.get(), &lists.PathTexts[Index(ListKind::NewFiles)],
       &lists.Targets[Index(ListKind::NewFiles)]}};
  for (AddedOutput& added : lists.Added) {
    files.push_back({added.File.get(), &added.PathText, &added.Target});
  }
  // All files are flushed before any is committed, so a full disk shows up here, while every
  // earlier file is still in place.
  for (const Committed& file : files) CheckOk(file.File->Flush(), "CloseList");
  // The last moment a break leaves every earlier file.
  host.CheckBreak();
  // The first commit stands outside the loop because a failure here has nothing before it to put
  // back.
  CheckOk(files.front().File->Commit(), "CloseList");
  // Puts back the files before `failed`, the last first; returns those
  // that could not be put back.
  auto restore_before = [&](std::size_t failed) {
    std::vector<const std::string*> stuck;
    // Counts down from the file before `failed`: with failed = 2 it restores 1, then 0. One that
    // cannot be restored does not stop the rest.
    for (std::size_t i = failed; i-- > 0;) {
      if (files[i].File->Restore() != 0) stuck.push_back(files[i].PathText);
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
    // Copied before the restores, because they may fail too and the host's last failure would then
    // be theirs.
    const HostFailure failure = host.LastFailure();
    const std::vector<const std::string*> stuck = restore_before(i);
    if (!stuck.empty()) {
      std::string fresh;
      std::string earlier;
      for (const Committed& file : files) {
        // Compares addresses, not texts, as both sides point to the same strings. A stuck file
        // still holds the new list; the others, the failed one included, hold the earlier. If C
        // fails after A and B and only A is stuck, A is new, and B and C are the earlier ones.
        const bool is_fresh = std::find(stuck.begin(), stuck.end(), file.PathText) != stuck.end();
        std::string& names = is_fresh ? fresh : earlier;
        names += (names.empty() ? "" : " and ") + *file.PathText;
      }
      const bool one_fresh = stuck.size() == 1;
      const bool one_earlier = files.size() - stuck.size() == 1;
      host.Diagnose("the lists are mixed: " + failure.Path + " could not replace the earlier "
                    "list (" + failure.Reason + "), and the earlier " + *stuck.back() +
                    " could not be put back (" + host.LastFailure().Path + ": " +
                    host.LastFailure().Reason + "); " + fresh + (one_fresh ? " is" : " are") +
                    " new, " + earlier + (one_earlier ? " is the earlier one" : " are the earlier ones"));
    }
    // Reached whether or not all files could be put back; the mixed state only adds the diagnosis
    // above.
    RunTimeError(error, "CloseList");
  }
  // The earlier files' second names go first, then each directory is
  // synced once, so that a run killed meanwhile leaves no stray name.
  for (const Committed& file : files) {
    if (file.File->Settle(false) != 0) WarnUnsettled(host);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    bool synced = false;
    for (std::size_t before = 0; before < i; ++before) {
      synced = synced || SameFile(files[before].Target->Directory, files[i].Target->Directory);
    }
    // Only the first file of each directory syncs it: for directories D, D, E the files 0 and 2
    // do. A failure warns and goes on, as the lists are already in place.
    if (!synced && files[i].File->Settle(true) != 0) WarnUnsettled(host);
  }
  lists.Added.clear();
  lists.AllFilesList.reset();
  lists.NewFilesList.reset();
}

}  // namespace parvel
