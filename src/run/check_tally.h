// What the check counts of the listing, as the outputs hear it: for each
// area the listing reached, the file lines it wrote (records with a name),
// the new ones among them, and the records the lists' @F counts (a record
// without a name among them); or why the listing passed it over.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bbs/area_selection.h"
#include "lists/listing_observer.h"

namespace parvel {

struct AreaTally {
  std::uint16_t Number = 0;
  // Set when the listing passed the area over; the counts are then 0.
  std::optional<AreaVerdict> PassedOver;
  std::int64_t Files = 0;  // file lines
  std::int64_t Bytes = 0;
  std::int64_t NewFiles = 0;
  std::int64_t NewBytes = 0;
  std::int64_t Records = 0;  // as @F counts them
};

class CheckTally : public ListingObserver {
 public:
  // The areas the listing reached, in list order.
  const std::vector<AreaTally>& Areas() const { return areas_; }
  // Whether the listing ran to its end.
  bool Finished() const { return finished_; }

  void Begin() override {}
  void BeginArea(const ListedArea& area) override { areas_.push_back({area.Number, std::nullopt}); }
  void PassArea(const ListedArea& area, AreaVerdict verdict) override {
    areas_.push_back({area.Number, verdict});
  }
  void AddRecord(const ListedRecord& record) override;
  void AddDescriptionLine(std::string_view) override {}
  void EndArea() override {}
  void Finish() override { finished_ = true; }

 private:
  std::vector<AreaTally> areas_;
  bool finished_ = false;
};

}  // namespace parvel
