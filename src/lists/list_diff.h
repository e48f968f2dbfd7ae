// What the next run would change in one list, against the list in place:
// the files it would add, remove and change, area by area. It hears of the
// listing as the outputs do and reads the list in place once, at the start
// of the listing; the run writes nothing.
//
// Only file entries are compared, never template text: the file lines of
// the list in place are found by their layout (ParseFileLine), each with
// the lines after it up to the first empty one as the start of its
// description. The list in place has no area boundaries a reader could
// trust (the templates may write anything), so its entries are paired with
// the run's by name: a run's file takes an unpaired entry of its name, one
// that is equal to it before one that is not, then one in the run of
// entries (between template lines) that the areas since the last pair
// lead to, then one after the last pair, then the first. Of the pairs,
// the longest run in the same order in both lists stands; a pair out of
// that order is a file that moved: it is removed where it stood and added
// where it goes.
// An entry left unpaired is removed, from the area of the standing pair
// around it: the one after it where lines other than entries (the
// templates between two areas) stand between it and the one before, else
// the one before; where no pair stands, from no area.
// Memory: one small digest for each entry of the list in place, two
// numbers for each file of the run, and one record for each change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "lists/list_entry.h"
#include "lists/listing_observer.h"
#include "settings/list_settings.h"

namespace parvel {

enum class DiffVerb : std::uint8_t { Added, Removed, Changed };

struct FileChange {
  // Index into the areas of the run; kNoDiffArea for a file removed where
  // no file of the list in place was paired.
  std::uint32_t Area = 0;
  DiffVerb Verb = DiffVerb::Added;
  std::uint8_t Changes = 0;  // kChanged* bits, for Changed
  EntryDigest Before;        // the list in place's entry (Removed, Changed)
  EntryDigest After;         // the run's (Added, Changed)
  // The pair of a Changed file (an index of the run's pairs).
  std::uint32_t Pair = 0;
};

inline constexpr std::uint32_t kNoDiffArea = 0xFFFFFFFFu;

struct DiffArea {
  std::uint16_t Number = 0;
  std::string Name;
};

class ListDiff : public ListingObserver {
 public:
  // The all-files list of `settings`, or its new-files list, which holds
  // the new files only. `settings` are read when the listing begins.
  ListDiff(Host& host, const ListSettings& settings, bool new_files);

  // The list's path text, as the settings give it.
  const std::string& PathText() const { return path_; }
  // False when no ordinary file of the list is there, or it cannot be
  // opened: the next run writes it whole; no change is then recorded.
  bool ListThere() const { return there_; }
  // Why a list that is there could not be opened; empty when it is not
  // there at all, or was read.
  const std::string& UnreadReason() const { return unread_reason_; }
  // The run's files of this list.
  std::int64_t RunFiles() const { return run_files_; }
  // The areas the listing reached, in its order.
  const std::vector<DiffArea>& Areas() const { return areas_; }
  // Every change, area by area in the run's order, once the listing is
  // finished: in an area the added and changed files in the run's order,
  // then the files that moved there, then the removed ones in the order
  // of the list in place.
  const std::vector<FileChange>& Changes() const { return changes_; }

  // The new-files list has no lines for an area without new files, so a
  // file that left it may be removed from no area it can tell: the
  // all-files list's change of the same name (no longer new, or removed)
  // tells it then.
  void TakeRemovedAreasFrom(const ListDiff& all_files);

  void Begin() override {}
  void BeginArea(const ListedArea& area) override;
  void AddRecord(const ListedRecord& record) override;
  void AddDescriptionLine(std::string_view line) override;
  void EndArea() override { ClosePending(); }
  void Finish() override;

 private:
  // The list in place: one digest for each file line, in order.
  struct EntryInPlace {
    EntryDigest Digest;
    bool Paired = false;
    // Lines other than entries and descriptions stand before it: the
    // first of an area, where the templates write anything.
    bool AfterOtherLines = false;
    // How many times such lines came before it: entries of one area share
    // their run.
    std::uint32_t Run = 0;
  };
  // A run's file paired with an entry in place, in the run's order.
  struct Pair {
    std::uint32_t InPlace = 0;
    std::uint32_t Area = 0;
  };

  void LoadListInPlace();
  // Compares the run's file in hand, once its description is complete.
  void ClosePending();
  // The pairs out of the longest run in order of both lists (moved files).
  std::vector<bool> MovedPairs() const;
  // The entry in place that the run's file in hand pairs with; kNoDiffArea
  // when no entry of its name is left.
  std::uint32_t PairFor(const EntryDigest& file);
  // The run of entries in place that the run's file in hand would be in.
  std::uint32_t ExpectedRun() const;
  // The area each entry in place that is not a standing pair is removed
  // from, given those that stand.
  std::vector<std::uint32_t> RemovedFrom(const std::vector<std::uint32_t>& standing) const;

  Host& host_;
  const ListSettings& settings_;
  bool new_files_;
  std::string path_;
  bool loaded_ = false;
  bool there_ = false;
  std::string unread_reason_;
  std::vector<EntryInPlace> in_place_;
  // Indexes into in_place_, by name, then by position.
  std::vector<std::uint32_t> by_name_;
  std::uint32_t last_paired_ = kNoDiffArea;
  // The areas begun since the last pair was made.
  std::uint32_t areas_since_pair_ = 0;
  std::vector<Pair> pairs_;
  std::vector<DiffArea> areas_;
  std::vector<FileChange> changes_;
  std::int64_t run_files_ = 0;
  // The run's file in hand and its description so far.
  bool pending_ = false;
  bool description_open_ = false;
  bool has_description_ = false;
  EntryDigest after_;
};

}  // namespace parvel
