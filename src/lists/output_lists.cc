#include "lists/output_lists.h"

#include <string>

#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"

namespace parvel {

namespace {

std::unique_ptr<ListFile> CreateList(Host& host, const std::string& list_path) {
  std::string path;
  AssignBounded(path, list_path, kPathMax);
  Opened<ListFile> opened = host.CreateListFile(path);
  if (!opened.File) RunTimeError(opened.Error, "CreateList");
  return std::move(opened.File);
}

}  // namespace

OutputLists CreateOutputLists(Host& host, const ListSettings& settings) {
  OutputLists lists;
  lists.AllFilesList = CreateList(host, settings.AllFilesPath);
  lists.NewFilesList = CreateList(host, settings.NewFilesPath);
  return lists;
}

void CommitOutputLists(OutputLists& lists) {
  CheckOk(lists.AllFilesList->Flush(), "CloseList");
  CheckOk(lists.NewFilesList->Flush(), "CloseList");
  CheckOk(lists.AllFilesList->Commit(), "CloseList");
  CheckOk(lists.NewFilesList->Commit(), "CloseList");
  lists.AllFilesList.reset();
  lists.NewFilesList.reset();
}

}  // namespace parvel
