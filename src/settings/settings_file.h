// The settings file PARVEL.CFG: one setting or one ignored uploader a line.
#pragma once

#include <array>
#include <string>

#include "host/host.h"
#include "settings/list_settings.h"

namespace parvel {

// The bytes that separate words of a settings line: every control byte and
// the space (0 to 32), ",", "=", "~", the delete byte and 154 to 255.
extern const std::array<bool, 256> WordDelimiters;

// Cuts the next word off the front of `text` and returns it; the delimiter
// that ended the word stays at the front of `text`.
std::string NextWord(std::string& text);

// Reads PARVEL.CFG from the current directory, if it can be opened. What a
// line does that its writer most likely did not mean (a keyword that means
// nothing, a number that is none or wraps, a text that is cut, a value that
// reads otherwise than written) is a warning of the run,
// "PARVEL.CFG:<line>: <words>", in the order of the lines.
void ReadSettingsFile(Host& host, ListSettings& values);

}  // namespace parvel
