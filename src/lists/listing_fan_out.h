// One observer of the listing that passes everything on to several, in the
// order they were added: for a run that has more than one listener of its
// own (the check's tally and a preview).
#pragma once

#include <vector>

#include "lists/listing_observer.h"

namespace parvel {

class ListingFanOut : public ListingObserver {
 public:
  void Add(ListingObserver& observer) { observers_.push_back(&observer); }

  void Begin() override {
    for (ListingObserver* observer : observers_) observer->Begin();
  }
  void BeginArea(const ListedArea& area) override {
    for (ListingObserver* observer : observers_) observer->BeginArea(area);
  }
  void PassArea(const ListedArea& area, AreaVerdict verdict) override {
    for (ListingObserver* observer : observers_) observer->PassArea(area, verdict);
  }
  void AddRecord(const ListedRecord& record) override {
    for (ListingObserver* observer : observers_) observer->AddRecord(record);
  }
  void AddDescriptionLine(std::string_view line) override {
    for (ListingObserver* observer : observers_) observer->AddDescriptionLine(line);
  }
  void EndArea() override {
    for (ListingObserver* observer : observers_) observer->EndArea();
  }
  void Finish() override {
    for (ListingObserver* observer : observers_) observer->Finish();
  }

 private:
  std::vector<ListingObserver*> observers_;
};

}  // namespace parvel
