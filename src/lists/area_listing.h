// Writing the file areas into both lists.
#pragma once

#include <span>

#include "host/host.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"

namespace parvel {

// One caller view's part of the listing: what it reads (its settings, its
// AreaList, its dates), where it stands, and what it writes.
struct ListingView {
  const ListingInput& Input;
  ListingCursor& Cursor;
  ViewLists& Lists;
};

// Lists the area in hand (CurrentArea, taken from CurrentAreaEntry) into
// both lists of the first view and updates the totals.
void ProcessArea(Host& host, const ListingInput& input, ListingCursor& cursor, OutputSet& outputs);
// Makes each AreaList entry in turn the area in hand and lists it into
// the first view's lists.
void ListEveryArea(Host& host, const ListingInput& input, ListingCursor& cursor,
                   OutputSet& outputs);
// The same for several views, each listing its own AreaList into its own
// lists: the areas of all views are taken in FILES.RA order, and each
// header and description file is read once for every view that lists it.
// The console shows each of those areas once; the spinner, which turns once
// a record read, is the first view's cursor's.
void ListEveryAreaOfViews(Host& host, std::span<const ListingView> views, const OutputSet& outputs);

}  // namespace parvel
