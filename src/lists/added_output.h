// An output that a setting adds to the two lists: the web page (HTMLFILES)
// or the JSON document (JSONFILES). It is refused, created, written and
// committed as the lists are, after them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"
#include "lists/listing_observer.h"

namespace parvel {

enum class AddedOutputKind : std::uint8_t { WebPage, JsonDocument };

struct AddedOutput {
  AddedOutputKind Kind = AddedOutputKind::WebPage;
  std::string PathText;  // as the settings give it, cut to a path's length
  ListTarget Target;     // what it replaces
  std::unique_ptr<ListFile> File;
  // Writes File as the listing goes; it is destroyed before File.
  std::unique_ptr<ListingObserver> Writer;
};

}  // namespace parvel
