// The early ends of a run. FatalStop and RunTimeError throw RunEnd; the run
// sequence catches it, removes the unfinished lists, closes the console and
// returns the exit code. Nothing deep in the program calls exit().
#pragma once

namespace parvel {

struct RunEnd {
  int exit_code;
};

}  // namespace parvel
