// What the run has to tell the sysop of one file: the file as the run names
// it, the line where there is one, and the words. A warning, a fatal stop's
// diagnostic and a line of the check that needs attention all take this
// one form, "PARVEL.CFG:3: unknown keyword SECURTY", so that what a run
// says and what the check says cannot differ.
#pragma once

#include <cstdint>
#include <string>

namespace parvel {

struct Notice {
  std::string File;        // as the run names it; empty for no file
  std::uint32_t Line = 0;  // 0 for no line
  std::string Words;
};

// "FILE:LINE: words", "FILE: words", or the words alone.
std::string NoticeText(const Notice& notice);

}  // namespace parvel
