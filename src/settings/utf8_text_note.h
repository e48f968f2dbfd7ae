// The note for text written in UTF-8 that the run reads as CP437: a line of
// the settings file or of a template, read while no CHARSET line says which
// character set is meant.
#pragma once

#include <string>
#include <string_view>

#include "settings/list_settings.h"

namespace parvel {

// True when the settings read their file and the templates as CP437 without
// a CHARSET line that names it: only then may UTF-8 text be a mistake.
// "CHARSET CP437" written out means the CP437 reading.
bool NotesUtf8Text(const ListSettings& settings);

// "<subject> is UTF-8 text, which reads as CP437; ..." with the fix.
std::string Utf8TextNote(std::string_view subject);

}  // namespace parvel
