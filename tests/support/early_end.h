// Catching the early end of a step, for tests of code below the run's top.
#pragma once

#include <string>

#include "core/run_end.h"

namespace parvel::testing {

// What the early end thrown by a step carries: the exit code (-1 when the
// step returned), and the location of a run-time error or the message of a
// fatal stop.
struct EarlyEnd {
  int Code = -1;
  std::string Location;
  std::string Message;
  std::string Diagnostic;  // a fatal stop's words for standard error
};

template <class Step>
EarlyEnd EarlyEndOf(Step step) {
  try {
    step();
  } catch (const FatalStopEnd& end) {
    return {end.ExitCode, {}, end.Message, NoticeText(end.Attention)};
  } catch (const RunTimeErrorEnd& end) {
    return {end.Number, end.Location, {}, {}};
  } catch (const OutputsHeldEnd& end) {
    return {kOutputsHeldExitCode, {}, {}, NoticeText(end.Attention)};
  }
  return {};
}

template <class Step>
int EndCodeOf(Step step) {
  return EarlyEndOf(step).Code;
}

}  // namespace parvel::testing
