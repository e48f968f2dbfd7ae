/*
 * Turns the two path settings into output entries, then drives their writers through the listing.
 * AddedOutputsOf leaves File and Writer null; CreateAddedOutputs fills both, and from then on area
 * starts, area ends and the finish go to each writer in list order.
 */
#include "lists/added_outputs.h"

#include <utility>

#include "core/run_end.h"
#include "core/text_ops.h"
#include "lists/json_document.h"
#include "lists/web_page.h"

namespace parvel {

std::vector<AddedOutput> AddedOutputsOf(const ListSettings& settings) {
  std::vector<AddedOutput> added;
  const std::pair<AddedOutputKind, const std::string*> wanted[] = {
      {AddedOutputKind::WebPage, &settings.HtmlFilesPath},
      {AddedOutputKind::JsonDocument, &settings.JsonFilesPath}};
  for (const auto& [kind, path] : wanted) {
    if (IsBlank(*path)) continue;
    // The reference holds only until the next emplace_back, which may move the entries.
    AddedOutput& output = added.emplace_back();
    output.Kind = kind;
    output.PathText = ListPathText(*path);
  }
  return added;
}

void CreateAddedOutputs(Host& host, const ListingInput& input, const CalendarDate& today,
                        OutputLists& lists) {
  // Every file is created before any writer begins, so a failed creation ends the run before a
  // writer has started.
  for (AddedOutput& added : lists.Added) {
    Opened<ListFile> opened = host.CreateListFile(added.PathText);
    if (!opened.File) RunTimeError(opened.Error, "CreateOutput");
    added.File = std::move(opened.File);
  }
  for (AddedOutput& added : lists.Added) {
    added.Writer = added.Kind == AddedOutputKind::WebPage
                       ? MakeWebPageWriter(host, input, today, *added.File, added.PathText)
                       : MakeJsonDocumentWriter(input, today, *added.File);
    added.Writer->Begin();
  }
}

void NoteArea(OutputLists& lists, const ListedArea& area) {
  // An entry whose Writer is still null, as before CreateAddedOutputs, is skipped.
  for (AddedOutput& added : lists.Added) if (added.Writer) added.Writer->BeginArea(area);
}

void NoteAreaEnd(OutputLists& lists) {
  for (AddedOutput& added : lists.Added) if (added.Writer) added.Writer->EndArea();
}

void FinishAddedOutputs(OutputLists& lists) {
  for (AddedOutput& added : lists.Added) if (added.Writer) added.Writer->Finish();
}

}  // namespace parvel
