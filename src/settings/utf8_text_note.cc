/*
 * Decides from the settings whether UTF-8 text deserves a note, and builds that note by appending
 * fixed advice to the caller's subject.
 */
#include "settings/utf8_text_note.h"

namespace parvel {

bool NotesUtf8Text(const ListSettings& settings) {
  return settings.Charset == TextCharset::Cp437 && !settings.CharsetWritten;
}

std::string Utf8TextNote(std::string_view subject) {
  std::string note(subject);
  note.append(
      " is UTF-8 text, which reads as CP437; write CHARSET UTF-8 to read it as UTF-8, "
      "or CHARSET CP437 if CP437 is meant");
  return note;
}

}  // namespace parvel
