// The settings file PARVEL.CFG: one setting or one ignored uploader a line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "host/host.h"
#include "settings/list_settings.h"

namespace parvel {

// The bytes that separate words of a settings line: every control byte and
// the space (0 to 32), ",", "=", "~", the delete byte and 154 to 255.
extern const std::array<bool, 256> WordDelimiters;

// Cuts the next word off the front of `text` and returns it; the delimiter
// that ended the word stays at the front of `text`.
std::string NextWord(std::string& text);
// What a settings line does that its writer may not have meant: a keyword
// that means nothing, a number that is none or wraps, a text that is cut.
// Each note is one line of words, without the file and line number.
using SettingsNotes = std::vector<std::string>;

// Reads the next line of `settings` and applies it; adds to `notes`, when
// given, what the line does unexpectedly.
void ParseSettingsLine(ListSettings& values, TextFile& settings, SettingsNotes* notes = nullptr);
// Reads PARVEL.CFG from the current directory, if it can be opened; each
// note is "PARVEL.CFG:<line>: <words>".
void ReadSettingsFile(Host& host, ListSettings& values, SettingsNotes* notes = nullptr);

}  // namespace parvel
