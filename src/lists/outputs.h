// The outputs of a run, from the settings to the commit: one entry for each
// row of the output table that the settings ask for, in the table's order.
// Destroyed without CommitOutputs, they leave the earlier files as they
// were.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"
#include "lists/output_table.h"
#include "settings/list_settings.h"

namespace parvel {

struct Output {
  const OutputRow* Row = nullptr;
  // The caller view whose settings ask for it (0 for the first, or only,
  // settings file).
  std::size_t View = 0;
  std::string PathText;  // as the settings give it, cut to a path's length
  ListTarget Target;     // what it replaces
  std::unique_ptr<ListFile> File;
  // Writes File as the listing goes (the added outputs); it goes before File.
  std::unique_ptr<ListingObserver> Writer;
};

// What the listing of one caller view writes into.
struct ViewLists {
  // The two lists, which the listing writes itself, once they are created.
  ListFile* AllFilesList = nullptr;
  ListFile* NewFilesList = nullptr;
  // Those that hear of the listing: the writers of the added outputs, in
  // the table's order, then any that the run adds (the check's tally).
  std::vector<ListingObserver*> Observers;
};

struct OutputSet {
  // Every view's outputs, view after view, each view's in the table's
  // order: one commit for all of them.
  std::vector<Output> Planned;
  // The lists and observers of each view, by its number.
  std::vector<ViewLists> Views = std::vector<ViewLists>(1);
};

// The outputs the settings ask for: both lists, and each added output whose
// path is not blank.
OutputSet PlanOutputs(const ListSettings& settings);
// Adds the outputs that the settings of view `view` ask for behind those
// planned so far.
void PlanViewOutputs(const ListSettings& settings, std::size_t view, OutputSet& outputs);

// Resolves each output's target and ends the run with the fatal stop
// "Cannot write <output> over <other>" when it would replace a file the run
// reads (`inputs`: path texts, as the run names them, of files that may
// exist, or may be made later: a name that one of them would have is
// refused whether or not the file is there now) or the same file as an
// output before it. Each output is checked against the inputs, then
// against the outputs before it, in the table's order. An output written
// in place replaces nothing and is never refused this way; one on standard
// output is refused with "Cannot write <output> to standard output" unless
// the run is `quiet` (the console is standard output too), and so is a
// second one there. A web site, which replaces a directory whole, is also
// refused where its directory is or holds the current directory, an input,
// one of `input_directories` or another output, or holds files but no site
// mark (site_output.h).
void RefuseDestructiveOutputs(Host& host, const std::vector<std::string>& inputs, bool quiet,
                              OutputSet& outputs,
                              const std::vector<std::string>& input_directories = {});

// The same refusal for a file found open while listing (a header or
// description file of the file base), named by `path_text`.
void RefuseOutputOver(const OutputSet& outputs, const FileIdentity& opened,
                      std::string_view path_text);

// Creates every output's file, in order, then makes and begins the writer
// of each added output. `today` is the run's date. Ends the run with a
// run-time error where one cannot be created.
void CreateOutputs(Host& host, const ListingInput& input, const CalendarDate& today,
                   OutputSet& outputs);
// The same for several views: each output's writer reads `inputs[View]`.
void CreateOutputs(Host& host, std::span<const ListingInput> inputs, const CalendarDate& today,
                   OutputSet& outputs);

// What the listing tells every observer; nothing without one. The two that
// come for every record stay inline, so that a run without added outputs
// pays no call for them.
void NoteArea(ViewLists& outputs, const ListedArea& area);
void NotePassedArea(ViewLists& outputs, const ListedArea& area, AreaVerdict verdict);
inline void NoteRecord(ViewLists& outputs, const ListedRecord& record) {
  for (ListingObserver* observer : outputs.Observers) observer->AddRecord(record);
}
inline void NoteDescriptionLine(ViewLists& outputs, std::string_view line) {
  for (ListingObserver* observer : outputs.Observers) observer->AddDescriptionLine(line);
}
void NoteAreaEnd(ViewLists& outputs);
// The end of every observer, after the run footer and before the commit.
void FinishOutputs(OutputSet& outputs);

// The commit, one step: flushes and syncs every output, then, unless a
// break is pending by then, puts them in place of their paths in order.
// Once the first is in place the others follow whatever arrives; if one
// fails, it and every earlier one are put back and the run ends with the
// run-time error, so every file is as it was; where even that fails, the
// run ends unconfirmed (exit 74), saying which outputs are mixed. Then the
// earlier files' second names go (a name that cannot go is a warning),
// and each directory is synced once; a sync that fails ends the run
// unconfirmed too, every output in place.
void CommitOutputs(Host& host, OutputSet& outputs);

}  // namespace parvel
