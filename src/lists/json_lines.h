// JSONLINES: the files of the run as JSON Lines (UTF-8, one JSON object a
// file and a line, each line ended by LF alone, no enclosing array), for a
// reader that takes each file as it comes. Each object is a file of the
// JSON document with its area beside it; the schema is
// docs/parvel-files.schema.json (#/$defs/line).
#pragma once

#include <memory>

#include "host/host.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"

namespace parvel {

// A writer of the lines into `file`. The BBS that `input` refers to must
// outlive it.
std::unique_ptr<ListingObserver> MakeJsonLinesWriter(const ListingInput& input, ListFile& file);

}  // namespace parvel
