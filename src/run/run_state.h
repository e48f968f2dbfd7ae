// The state of one run, composed of parts that each have one writer: the
// country and the dates (the start of the run), and for each caller view
// its settings (its settings file), its BBS (the loading; every view's is
// the same BBS with its own areas), its listing cursor (the listing; the
// area in hand within the cursor is where the BBS loading left it) and its
// cutoff; then the outputs of every view, which commit together. Every step
// takes only the parts it reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbs/bbs_data.h"
#include "host/host.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"
#include "settings/list_settings.h"

namespace parvel {

// One caller's view of the BBS: one settings file and what it selects.
struct ViewState {
  ListSettings Settings;
  BbsData Bbs;
  ListingCursor Cursor;
  std::uint32_t CutoffStamp = 0;  // compared unsigned
};

struct RunState {
  CountryInfo Country;
  CalendarDate Today;  // as the date text was made of it
  std::string TodayText;
  // At least one; the first is the only one of a run without -s, or with
  // one -s.
  std::vector<ViewState> Views = std::vector<ViewState>(1);
  OutputSet Outputs;

  ListingInput Input(std::size_t view = 0) const {
    const ViewState& v = Views[view];
    return {v.Settings, v.Bbs, TodayText, v.CutoffStamp};
  }
};

}  // namespace parvel
