#include "settings/settings_file.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "settings/ignore_list.h"

namespace parvel {

namespace {

constexpr std::string_view kSettingsName = "PARVEL.CFG";

constexpr std::array<bool, 256> MakeWordDelimiters() {
  std::array<bool, 256> delimiters{};
  for (int byte = 0; byte <= 32; ++byte) delimiters[byte] = true;
  delimiters[','] = true;
  delimiters['='] = true;
  delimiters['~'] = true;
  delimiters[127] = true;
  for (int byte = 154; byte <= 255; ++byte) delimiters[byte] = true;
  return delimiters;
}

bool IsDelimiter(char byte) { return WordDelimiters[static_cast<unsigned char>(byte)]; }

// The rest of the line behind the keyword. Spaces in front are dropped
// unless the rest is blank; any other delimiter that ended the keyword (a
// tab, "," or "=") stays the first character of the value.
std::string TextValue(const std::string& rest) {
  if (IsBlank(rest)) return rest;
  return rest.substr(rest.find_first_not_of(' '));
}

std::string WordValue(std::string& rest) { return NextWord(rest); }

void Note(SettingsNotes* notes, std::string text) {
  if (notes != nullptr) notes->push_back(std::move(text));
}

// A text setting, cut to `room` characters.
void AssignText(std::string& value, const std::string& keyword, const std::string& rest,
                std::size_t room, SettingsNotes* notes) {
  const std::string text = TextValue(rest);
  if (text.size() > room) {
    Note(notes, keyword + " is cut to " + std::to_string(room) + " characters");
  }
  AssignBounded(value, text, room);
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An optional sign, then decimal digits or "$" and hexadecimal digits; the
// number must lie in the 32-bit signed range. Anything else is no number.
std::optional<std::int64_t> ParseNumber(const std::string& word) {
  std::size_t at = 0;
  bool negative = false;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
    negative = word[at] == '-';
    ++at;
  }
  int base = 10;
  if (at < word.size() && word[at] == '$') {
    base = 16;
    ++at;
  }
  if (at >= word.size()) return std::nullopt;
  // Large enough for the one value outside the positive range, -2^31.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; at < word.size(); ++at) {
    int digit = DigitValue(word[at]);
    if (digit < 0 || digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return std::nullopt;
  }
  std::int64_t number = negative ? -magnitude : magnitude;
  if (number >= kLimit) return std::nullopt;
  return number;
}

// A number setting: no number reads as 0, and the low 16 bits are the
// setting, so -1 is 65535.
std::uint16_t NumberValue(const std::string& keyword, std::string& rest, SettingsNotes* notes) {
  const std::string word = WordValue(rest);
  const std::optional<std::int64_t> number = ParseNumber(word);
  if (!number) {
    Note(notes, keyword + " " + word + " is no number; it reads as 0");
    return 0;
  }
  const auto value = static_cast<std::uint16_t>(static_cast<std::uint64_t>(*number) & 0xFFFF);
  if (*number < 0 || *number > 0xFFFF) {
    Note(notes, keyword + " " + word + " lies outside 0 to 65535; it reads as " +
                    std::to_string(value));
  }
  return value;
}

// Position p (1 to 8) holding "X" turns on bit p-1; the value is upper case.
std::uint8_t FlagMaskValue(const std::string& rest) {
  const std::string value = TextValue(rest);
  std::uint8_t mask = 0;
  for (std::size_t position = 0; position < value.size() && position < 8; ++position) {
    if (value[position] == 'X') mask = static_cast<std::uint8_t>(mask | (1u << position));
  }
  return mask;
}

// The character set of the lists; a name that is none leaves CP437.
TextCharset CharsetValue(const std::string& keyword, std::string& rest, SettingsNotes* notes) {
  const std::string word = WordValue(rest);
  if (word == "UTF-8" || word == "UTF8") return TextCharset::Utf8;
  if (word != "CP437" && word != "IBM437" && word != "437") {
    Note(notes, keyword + " " + word + " is no character set (UTF-8 or CP437); the lists stay CP437");
  }
  return TextCharset::Cp437;
}

void ApplySetting(ListSettings& values, const std::string& keyword, std::string& rest,
                  SettingsNotes* notes) {
  if (keyword == "ALLFILES") {
    AssignText(values.AllFilesPath, keyword, rest, kListPathMax, notes);
  } else if (keyword == "NEWFILES") {
    AssignText(values.NewFilesPath, keyword, rest, kListPathMax, notes);
  } else if (keyword == "NEWTEXT") {
    AssignText(values.NewText, keyword, rest, kCaptionMax, notes);
  } else if (keyword == "LISTTEXT") {
    AssignText(values.ListText, keyword, rest, kCaptionMax, notes);
  } else if (keyword == "SECURITY") {
    values.Caller.SecurityLevel = NumberValue(keyword, rest, notes);
  } else if (keyword == "DAYSBACK") {
    values.DaysBack = NumberValue(keyword, rest, notes);
  } else if (keyword == "SHOWUPLOADER") {
    values.ShowUploader = WordValue(rest) != "NO";
  } else if (keyword == "IGNORE") {
    InsertIgnored(values.IgnoreList, TextValue(rest));
  } else if (keyword == "CHARSET") {
    values.Charset = CharsetValue(keyword, rest, notes);
  } else if (keyword == "HTMLFILES" || keyword == "JSONFILES") {
    std::string& path = keyword == "HTMLFILES" ? values.HtmlFilesPath : values.JsonFilesPath;
    AssignText(path, keyword, rest, kListPathMax, notes);
    if (IsBlank(path)) {
      Note(notes, keyword + " has no path; " +
                      (keyword == "HTMLFILES" ? "no web page" : "no JSON document") +
                      " is written");
    }
  } else if (keyword.size() == 6 && keyword.compare(1, 5, "FLAGS") == 0 && keyword[0] >= 'A' &&
             keyword[0] <= 'D') {
    values.Caller.RequiredFlags[static_cast<std::size_t>(keyword[0] - 'A')] = FlagMaskValue(rest);
  } else {
    // Any other keyword means nothing and changes nothing.
    Note(notes, "unknown keyword " + keyword);
  }
}

}  // namespace

const std::array<bool, 256> WordDelimiters = MakeWordDelimiters();

std::string NextWord(std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && IsDelimiter(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !IsDelimiter(text[end])) ++end;
  std::string word = text.substr(start, end - start);
  text.erase(0, end);
  return word;
}

void ParseSettingsLine(ListSettings& values, TextFile& settings, SettingsNotes* notes) {
  std::string line;
  CheckOk(settings.ReadLine(&line), "ReadSettings");
  if (!line.empty() && line[0] == ';') return;  // only the very first byte marks a comment
  if (IsBlank(line)) return;
  // Every value, paths and names included, is taken in upper case.
  UpperCase(line);
  std::string keyword = NextWord(line);
  ApplySetting(values, keyword, line, notes);
}

namespace {

// Reads every line of the settings file, in `charset`, into `values`.
// Returns false when there is no settings file to read.
bool ReadSettingsLines(Host& host, TextCharset charset, ListSettings& values,
                       SettingsNotes* notes) {
  OpenedText opened = OpenTextFile(host, kSettingsName, charset);
  // The settings file is optional: without one every setting stays as it
  // was. One that is there but cannot be opened must not list another
  // caller's view: only an entry that is no file at all is passed over.
  if (!opened.File) {
    if (!IsMissingFileError(opened.Error) && host.OrdinaryFileExists(kSettingsName)) {
      FatalStop("Cannot access PARVEL.CFG", 1, FailureNotice(host, kSettingsName, "cannot be opened"));
    }
    WarnUnreadable(host, opened.Error, kSettingsName, "the settings stay as they are");
    return false;
  }
  TextFile& settings = *opened.File;
  int error = 0;
  SettingsNotes line_notes;
  for (std::size_t line = 1; !settings.AtEnd(&error); ++line) {
    ParseSettingsLine(values, settings, notes == nullptr ? nullptr : &line_notes);
    for (std::string& note : line_notes) {
      notes->push_back(std::string(kSettingsName) + ":" + std::to_string(line) + ": " + note);
    }
    line_notes.clear();
  }
  CheckOk(error, "ReadSettings");
  CheckOk(settings.Close(), "ReadSettings");
  return true;
}

}  // namespace

void ReadSettingsFile(Host& host, ListSettings& values, SettingsNotes* notes) {
  // "CHARSET UTF-8" holds for the whole file wherever it stands, so a file
  // that says so is read a second time, from the settings as they were,
  // with every line converted. Its keywords are ASCII and read the same
  // either way; a file without it is read once, as it always was.
  const ListSettings before = values;
  SettingsNotes first_notes;
  if (!ReadSettingsLines(host, TextCharset::Cp437, values, notes ? &first_notes : nullptr)) return;
  if (values.Charset != TextCharset::Utf8) {
    if (notes != nullptr) notes->insert(notes->end(), first_notes.begin(), first_notes.end());
    return;
  }
  ListSettings first_reading = std::move(values);
  values = before;
  // A file gone between the two readings keeps what the first one found.
  if (!ReadSettingsLines(host, TextCharset::Utf8, values, notes)) values = std::move(first_reading);
}

}  // namespace parvel
