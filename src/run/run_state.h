// The state of one run, composed of parts that each have one writer: the
// country and the dates (the start of the run), the settings (the settings
// file), the BBS (its loading), and the listing's cursor and the outputs
// (the listing; the area in hand within the cursor is where the BBS loading
// left it). Every step takes only the parts it reads and writes.
#pragma once

#include <cstdint>
#include <string>

#include "bbs/bbs_data.h"
#include "host/host.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"
#include "settings/list_settings.h"

namespace parvel {

struct RunState {
  CountryInfo Country;
  CalendarDate Today;  // as the date text was made of it
  std::string TodayText;
  std::uint32_t CutoffStamp = 0;  // compared unsigned
  ListSettings Settings;
  BbsData Bbs;
  ListingCursor Cursor;
  OutputSet Outputs;

  ListingInput Input() const { return {Settings, Bbs, TodayText, CutoffStamp}; }
};

}  // namespace parvel
