// What the check counts of the listing, as the outputs hear it: for each
// area the listing reached, the file lines it wrote (records with a name),
// the new ones among them, and the records the lists' @F counts (a record
// without a name among them); or why the listing passed it over.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "bbs/area_selection.h"
#include "lists/listing_observer.h"
#include "lists/output_totals.h"

namespace parvel {

// An area in the order the listing reached it, which is the order of the
// selected areas' decisions.
struct AreaTally {
  // Set when the listing passed the area over; the counts are then 0.
  std::optional<AreaVerdict> PassedOver;
  OutputTotals Totals;       // of the file lines, as the page and the document count them
  std::int64_t Records = 0;  // as @F counts them, records without a name too
};

class CheckTally : public ListingObserver {
 public:
  // The areas the listing reached, in list order.
  const std::vector<AreaTally>& Areas() const { return areas_; }

  void Begin() override {}
  void BeginArea(const ListedArea&) override { areas_.push_back({std::nullopt, {}, 0}); }
  void PassArea(const ListedArea&, AreaVerdict verdict) override {
    areas_.push_back({verdict, {}, 0});
  }
  void AddRecord(const ListedRecord& record) override;
  void AddDescriptionLine(std::string_view) override {}
  void EndArea() override {}
  void Finish() override {}

 private:
  std::vector<AreaTally> areas_;
};

}  // namespace parvel
