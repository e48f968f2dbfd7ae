#include "lists/output_lists.h"

#include <string>
#include <utility>

#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"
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
  return !target.InPlace && SameFile(target.File, other);
}

// True when two lists would end up as one file: the same existing file, or
// the same final name in the same directory.
bool SameList(const ListTarget& a, const ListTarget& b) {
  if (a.InPlace || b.InPlace) return false;
  return SameFile(a.File, b.File) ||
         (SameFile(a.Directory, b.Directory) && a.FinalName == b.FinalName);
}

[[noreturn]] void Refuse(const std::string& list, const ListTarget& target,
                         std::string_view other) {
  std::string message;
  AssignBounded(message, "Cannot write " + list + " over " + std::string(other), kLineMax);
  std::string host_path = target.HostPath.empty() ? std::string() : " (" + target.HostPath + ")";
  FatalStop(message, 1,
            "refusing to write the list " + list + host_path + " over " + std::string(other) +
                ", which the run reads or writes: they are the same file; nothing was written");
}

}  // namespace

std::string ListPathText(const std::string& setting) {
  std::string path;
  AssignBounded(path, setting, kPathMax);
  return path;
}

void RefuseDestructiveLists(Host& host, const ListSettings& settings,
                            const std::vector<std::string>& inputs, OutputLists& lists) {
  lists.PathTexts = {ListPathText(settings.AllFilesPath), ListPathText(settings.NewFilesPath)};
  for (std::size_t i = 0; i < lists.Targets.size(); ++i) {
    lists.Targets[i] = host.ResolveListTarget(lists.PathTexts[i]);
  }
  for (std::size_t i = 0; i < lists.Targets.size(); ++i) {
    const ListTarget& target = lists.Targets[i];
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
}

void RefuseListOver(const OutputLists& lists, const FileIdentity& opened,
                    std::string_view path_text) {
  for (std::size_t i = 0; i < lists.Targets.size(); ++i) {
    if (Replaces(lists.Targets[i], opened)) Refuse(lists.PathTexts[i], lists.Targets[i], path_text);
  }
}

void CreateOutputLists(Host& host, const ListSettings& settings, OutputLists& lists) {
  lists.AllFilesList = CreateList(host, ListPathText(settings.AllFilesPath));
  lists.NewFilesList = CreateList(host, ListPathText(settings.NewFilesPath));
  if (settings.Charset == TextCharset::Utf8) {
    lists.AllFilesList = MakeUtf8ListFile(std::move(lists.AllFilesList));
    lists.NewFilesList = MakeUtf8ListFile(std::move(lists.NewFilesList));
  }
}

void CommitOutputLists(Host& host, OutputLists& lists) {
  ListFile& all = *lists.AllFilesList;
  ListFile& fresh = *lists.NewFilesList;
  CheckOk(all.Flush(), "CloseList");
  CheckOk(fresh.Flush(), "CloseList");
  // The last moment a break leaves both earlier lists.
  host.CheckBreak();
  CheckOk(all.Commit(), "CloseList");
  int error = 0;
  try {
    error = fresh.Commit();
  } catch (...) {
    // Memory that runs out now must not leave the pair mixed either.
    all.Restore();
    throw;
  }
  if (error != 0) {
    const HostFailure failure = host.LastFailure();
    if (all.Restore() != 0) {
      host.Diagnose("the lists are mixed: " + failure.Path + " could not replace the earlier "
                    "list (" + failure.Reason + "), and the earlier " +
                    lists.PathTexts[Index(ListKind::AllFiles)] + " could not be put back (" +
                    host.LastFailure().Path + ": " + host.LastFailure().Reason + "); " +
                    lists.PathTexts[Index(ListKind::AllFiles)] + " is new, " +
                    lists.PathTexts[Index(ListKind::NewFiles)] + " is the earlier one");
    }
    RunTimeError(error, "CloseList");
  }
  // The earlier lists' second names go first, then each directory is synced
  // once, so that a run killed meanwhile leaves no stray name.
  const bool one_directory = SameFile(lists.Targets[0].Directory, lists.Targets[1].Directory);
  const std::pair<ListFile*, bool> steps[] = {
      {&all, false}, {&fresh, false}, {&all, true}, {&fresh, !one_directory}};
  for (const auto& [list, sync] : steps) {
    if (list->Settle(sync) != 0) {
      host.Warn(host.LastFailure().Path + ": " + host.LastFailure().Reason +
                " while the commit was finished; the lists are in place");
    }
  }
  lists.AllFilesList.reset();
  lists.NewFilesList.reset();
}

}  // namespace parvel
