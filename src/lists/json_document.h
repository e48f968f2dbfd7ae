// JSONFILES: one JSON document (RFC 8259, UTF-8) of the run, its groups, its
// areas in list order and their files in file order, streamed as the
// listing goes: one line a file, never the whole in memory. The schema is
// docs/parvel-files.schema.json.
#pragma once

#include <memory>

#include "host/host.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"

namespace parvel {

// A writer of the document into `file`. The settings and the BBS that
// `input` refers to must outlive it.
std::unique_ptr<ListingObserver> MakeJsonDocumentWriter(const ListingInput& input,
                                                        const CalendarDate& today,
                                                        ListFile& file);

}  // namespace parvel
