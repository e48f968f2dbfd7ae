/*
 * Two steps that each ask the host for today's date, pass it with one field of the run state to a
 * function, and store the returned value in that state.
 */
#include "run/dates.h"

namespace parvel {

std::string TodayTextFor(const CalendarDate& today, const CountryInfo& country) {
  (void)today;
  (void)country;
  return {};
}

std::uint32_t CutoffStampFor(const CalendarDate& today, std::uint16_t days_back) {
  (void)today;
  (void)days_back;
  return 0;
}

void BuildTodayText(RunState& state) { state.TodayText = TodayTextFor(state.host.Today(), state.Country); }

void ComputeCutoff(RunState& state) {
  state.CutoffStamp = CutoffStampFor(state.host.Today(), state.DaysBack);
}

}  // namespace parvel
