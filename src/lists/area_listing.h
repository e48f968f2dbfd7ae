// Writing the file areas into both lists.
#pragma once

#include "host/host.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"

namespace parvel {

// Lists the area in hand (CurrentArea, taken from CurrentAreaEntry) into
// both lists and updates the totals.
void ProcessArea(Host& host, const ListingInput& input, ListingCursor& cursor, OutputSet& outputs);
// Makes each AreaList entry in turn the area in hand and lists it.
void ListEveryArea(Host& host, const ListingInput& input, ListingCursor& cursor,
                   OutputSet& outputs);

}  // namespace parvel
