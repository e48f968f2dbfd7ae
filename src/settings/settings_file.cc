#include "settings/settings_file.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/notice.h"
#include "core/run_end.h"
#include "core/text_file.h"
#include "core/text_ops.h"
#include "core/utf8_text.h"
#include "settings/chosen_areas.h"
#include "settings/ignore_list.h"
#include "settings/utf8_text_note.h"

namespace parvel {

namespace {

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

// What a line of the file does unexpectedly. Two kinds are worded only once
// the whole file is read: UTF-8 text, since a CHARSET line further down may
// mean it, and a list path taken in upper case, whose host name is asked
// of the host only for the reading that holds.
enum class NoteKind : std::uint8_t { Words, Utf8Text, UpperCasedPath };

struct LineNote {
  std::size_t Line = 0;
  NoteKind Kind = NoteKind::Words;
  std::string Words;    // the note; for the other kinds, the keyword
  std::string Written;  // UpperCasedPath: the path as the line writes it
  std::string Taken;    // UpperCasedPath: the path as the run takes it
};

using LineNotes = std::vector<LineNote>;

// The line in hand: its number, its text as written (before the upper
// case) and the notes of the reading.
struct LineReading {
  std::size_t Line = 0;
  const std::string& Written;
  LineNotes& Notes;

  void Note(std::string words) {
    Notes.push_back({Line, NoteKind::Words, std::move(words), {}, {}});
  }
};

// A "=" right behind the keyword is no separator: it starts the text value.
void NoteGluedValue(const std::string& keyword, const std::string& rest, const std::string& text,
                    std::string_view reads_as, LineReading& reading) {
  if (text.empty() || text[0] != '=') return;
  reading.Note(keyword + rest + ": the \"=\" is part of the value, which reads as " +
               std::string(reads_as) + "; put a space in its place");
}

// A text setting, cut to `room` characters.
void AssignText(std::string& value, const std::string& keyword, const std::string& rest,
                std::size_t room, LineReading& reading) {
  const std::string text = TextValue(rest);
  AssignBounded(value, text, room);
  NoteGluedValue(keyword, rest, text, value, reading);
  if (text.size() > room) {
    reading.Note(keyword + " is cut to " + std::to_string(room) + " characters");
  }
}

// The path of a list or an added output. Every value is taken in upper
// case; where the line wrote lower-case letters, the host name it gets is
// worth a note.
void AssignPath(std::string& value, const std::string& keyword, const std::string& rest,
                LineReading& reading) {
  AssignText(value, keyword, rest, kListPathMax, reading);
  // The text value leaves `rest` as it was: it is the end of the line.
  std::string written;
  AssignBounded(written, TextValue(reading.Written.substr(reading.Written.size() - rest.size())),
                kListPathMax);
  if (written == value) return;
  reading.Notes.push_back(
      {reading.Line, NoteKind::UpperCasedPath, keyword, std::move(written), value});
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
std::uint16_t NumberValue(const std::string& keyword, std::string& rest, LineReading& reading) {
  const std::string word = WordValue(rest);
  const std::optional<std::int64_t> number = ParseNumber(word);
  if (!number) {
    reading.Note(keyword +
                 (word.empty() ? std::string(" has no value") : " " + word + " is no number") +
                 "; it reads as 0");
    return 0;
  }
  const auto value = static_cast<std::uint16_t>(static_cast<std::uint64_t>(*number) & 0xFFFF);
  if (*number < 0 || *number > 0xFFFF) {
    reading.Note(keyword + " " + word + " lies outside 0 to 65535; it reads as " +
                 std::to_string(value));
  }
  return value;
}

// Position p (1 to 8) holding "X" turns on bit p-1; the value is upper case.
std::uint8_t FlagMaskValue(const std::string& keyword, const std::string& rest,
                           LineReading& reading) {
  const std::string value = TextValue(rest);
  NoteGluedValue(keyword, rest, value, value, reading);
  std::uint8_t mask = 0;
  for (std::size_t position = 0; position < value.size() && position < 8; ++position) {
    if (value[position] == 'X') mask = static_cast<std::uint8_t>(mask | (1u << position));
  }
  return mask;
}

// The character set a CHARSET line names; none for a name that is no
// character set, which leaves CP437.
std::optional<TextCharset> CharsetValue(const std::string& keyword, std::string& rest,
                                        LineReading& reading) {
  const std::string word = WordValue(rest);
  if (word == "UTF-8" || word == "UTF8") return TextCharset::Utf8;
  if (word == "CP437" || word == "IBM437" || word == "437") return TextCharset::Cp437;
  reading.Note(keyword + " " + word +
               " is no character set (UTF-8 or CP437); the lists stay CP437");
  return std::nullopt;
}

// Only the word NO hides the uploaders.
bool ShowUploaderValue(const std::string& keyword, std::string& rest, LineReading& reading) {
  const std::string word = WordValue(rest);
  if (word == "NO") return false;
  if (word.empty()) {
    reading.Note(keyword + " has no value (YES or NO); it reads as YES: the uploaders are shown");
  } else if (word != "YES") {
    reading.Note(keyword + " " + word +
                 " is neither YES nor NO; it reads as YES: the uploaders are shown");
  }
  return true;
}

// What the run calls the output of a path's keyword, in its notes.
std::string_view OutputWords(std::string_view keyword) {
  if (keyword == "HTMLFILES") return "web page";
  if (keyword == "JSONFILES") return "JSON document";
  if (keyword == "JSONLINES") return "JSON Lines file";
  if (keyword == "HTMLDIR") return "web site";
  if (keyword == "ALLFILESZIP" || keyword == "NEWFILESZIP") return "archive";
  return "list";
}

void ApplySetting(ListSettings& values, const std::string& keyword, std::string& rest,
                  LineReading& reading) {
  if (keyword == "ALLFILES") {
    AssignPath(values.AllFilesPath, keyword, rest, reading);
  } else if (keyword == "NEWFILES") {
    AssignPath(values.NewFilesPath, keyword, rest, reading);
  } else if (keyword == "NEWTEXT") {
    AssignText(values.NewText, keyword, rest, kCaptionMax, reading);
  } else if (keyword == "LISTTEXT") {
    AssignText(values.ListText, keyword, rest, kCaptionMax, reading);
  } else if (keyword == "SECURITY") {
    values.Caller.SecurityLevel = NumberValue(keyword, rest, reading);
  } else if (keyword == "DAYSBACK") {
    values.DaysBack = NumberValue(keyword, rest, reading);
  } else if (keyword == "SHOWUPLOADER") {
    values.ShowUploader = ShowUploaderValue(keyword, rest, reading);
  } else if (keyword == "IGNORE") {
    const std::string name = TextValue(rest);
    NoteGluedValue(keyword, rest, name, name, reading);
    InsertIgnored(values.IgnoreList, name);
  } else if (keyword == "CHARSET") {
    const std::optional<TextCharset> named = CharsetValue(keyword, rest, reading);
    values.Charset = named.value_or(TextCharset::Cp437);
    values.CharsetWritten = named.has_value();
  } else if (keyword == "HTMLFILES" || keyword == "JSONFILES" || keyword == "JSONLINES") {
    std::string& path = keyword == "HTMLFILES"   ? values.HtmlFilesPath
                        : keyword == "JSONFILES" ? values.JsonFilesPath
                                                 : values.JsonLinesPath;
    AssignPath(path, keyword, rest, reading);
    if (IsBlank(path)) {
      reading.Note(keyword + " has no path; no " + std::string(OutputWords(keyword)) +
                   " is written");
    }
  } else if (keyword == "ALLFILESZIP" || keyword == "NEWFILESZIP") {
    std::string& path = keyword == "ALLFILESZIP" ? values.AllFilesZipPath : values.NewFilesZipPath;
    AssignPath(path, keyword, rest, reading);
    if (IsBlank(path)) {
      reading.Note(keyword + " has no path; no " + std::string(OutputWords(keyword)) +
                   " is written");
    }
  } else if (keyword == "HTMLDIR") {
    AssignPath(values.HtmlDirPath, keyword, rest, reading);
    if (IsBlank(values.HtmlDirPath)) reading.Note(keyword + " has no path; no web site is written");
  } else if (keyword == "HTMLPAGE") {
    const std::uint16_t files = NumberValue(keyword, rest, reading);
    if (files == 0) reading.Note(keyword + " 0 is no number of files; a page holds 500");
    values.HtmlPageFiles = files == 0 ? 500 : files;
  } else if (keyword == "HTMLSEARCH") {
    const std::string word = WordValue(rest);
    values.HtmlSearch = word == "YES";
    if (word.empty()) {
      reading.Note(keyword + " has no value (YES or NO); the web site has no search");
    } else if (word != "YES" && word != "NO") {
      reading.Note(keyword + " " + word + " is neither YES nor NO; the web site has no search");
    }
  } else if (keyword == "HTMLFEED") {
    const std::uint16_t entries = NumberValue(keyword, rest, reading);
    if (entries == 0) reading.Note(keyword + " 0 is no number of entries; the feed holds 100");
    values.HtmlFeedEntries = entries == 0 ? 100 : entries;
  } else if (keyword == "HTMLLINK" || keyword == "HTMLURL") {
    // Taken as the line writes it: the upper case would change the address.
    const std::string written = reading.Written.substr(reading.Written.size() - rest.size());
    AssignText(keyword == "HTMLLINK" ? values.HtmlLinkPattern : values.HtmlSiteUrl, keyword,
               written, kLineMax, reading);
  } else if (keyword == "AREAS" || keyword == "SKIPAREAS") {
    // The areas chosen for the view: the lines add up, and one AREAS line
    // limits the view to what the AREAS lines name.
    AreaChoice& areas = values.Caller.Areas;
    areas.File = values.Source.Path;
    areas.OnlyNamed = areas.OnlyNamed || keyword == "AREAS";
    for (std::string& note : AddAreaRanges(keyword, rest, static_cast<std::uint32_t>(reading.Line),
                                           keyword == "AREAS" ? areas.Named : areas.Skipped)) {
      reading.Note(std::move(note));
    }
  } else if (keyword.size() == 6 && keyword.compare(1, 5, "FLAGS") == 0 && keyword[0] >= 'A' &&
             keyword[0] <= 'D') {
    values.Caller.RequiredFlags[static_cast<std::size_t>(keyword[0] - 'A')] =
        FlagMaskValue(keyword, rest, reading);
  } else {
    // Any other keyword means nothing and changes nothing.
    reading.Note("unknown keyword " + keyword);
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

namespace {

// Reads the next line of `settings`, line number `line`, and applies it.
void ReadSettingsLine(ListSettings& values, TextFile& settings, std::size_t line,
                      LineNotes& notes) {
  std::string text;
  CheckOk(settings.ReadLine(&text), settings, "ReadSettings");
  if (!text.empty() && text[0] == ';') return;  // only the very first byte marks a comment
  if (IsBlank(text)) return;
  const std::string written = text;
  // Every value, paths and names included, is taken in upper case.
  UpperCase(text);
  std::string keyword = NextWord(text);
  LineReading reading{line, written, notes};
  // A byte-order mark that an editor put in front of the file reads as
  // delimiters: it alone is no UTF-8 text worth a note.
  std::string_view checked = written;
  if (line == 1 && checked.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    checked.remove_prefix(kUtf8ByteOrderMark.size());
  }
  if (HoldsMultiByteUtf8(checked)) notes.push_back({line, NoteKind::Utf8Text, keyword, {}, {}});
  ApplySetting(values, keyword, text, reading);
}

// The console's words of a fatal stop that names the settings file.
std::string StopMessage(std::string_view words, const std::string& path) {
  std::string message;
  AssignBounded(message, std::string(words) + path, kLineMax);
  return message;
}

// Reads every line of the settings file, in `charset`, into `values`, and
// its notes into `notes`. Returns false when there is no settings file to
// read.
bool ReadSettingsLines(Host& host, TextCharset charset, ListSettings& values, LineNotes& notes) {
  const std::string path = values.Source.Path;
  OpenedText opened = OpenTextFile(host, path, charset);
  // The settings file is optional: without one every setting stays as it
  // was. One that is there but cannot be opened must not list another
  // caller's view: only an entry that is no file at all is passed over.
  if (!opened.File) {
    if (opened.Failure.Kind != FailureKind::NotThere && host.OrdinaryFileExists(path)) {
      FatalStop(StopMessage("Cannot access ", path), 1,
                FailureNotice(opened.Failure, path, "cannot be opened"));
    }
    // A file named on the command line is the view the sysop asked for:
    // a typo must not list the initial view over the real lists.
    if (values.Source.Named) {
      FatalStop(StopMessage("Cannot find ", path), 1,
                FailureNotice(opened.Failure, path, "cannot be found"));
    }
    PassOverUnopened(host, opened.Error, opened.Failure, path, "the settings stay as they are",
                     "ReadSettings");
    return false;
  }
  TextFile& settings = *opened.File;
  int error = 0;
  for (std::size_t line = 1; !settings.AtEnd(&error); ++line) {
    ReadSettingsLine(values, settings, line, notes);
  }
  CheckOk(error, settings, "ReadSettings");
  CheckOk(settings.Close(), settings, "ReadSettings");
  return true;
}

// The host name a list or output created at `path_text` gets: the file at
// the end of its links, or the name in its directory, as the host finds it.
std::string HostNameOf(Host& host, const std::string& path_text) {
  std::string name = host.ResolveListTarget(path_text).HostPath;
  return name.empty() ? host.HostPathOf(path_text) : name;
}

// The note of a path taken in upper case, or none where the host gives the
// name the line wrote (a file or directory of that case already there).
std::string UpperCasedPathNote(Host& host, const LineNote& note) {
  const std::string taken = HostNameOf(host, ListPathText(note.Taken));
  if (taken.empty() || taken == HostNameOf(host, ListPathText(note.Written))) return {};
  return note.Words + " " + note.Written + " is taken in upper case: the " +
         std::string(OutputWords(note.Words)) + " is written as " + taken;
}

// Gives each note of the reading that holds, `values` as it left them, to
// the host as a warning.
void WarnOfNotes(Host& host, const ListSettings& values, const LineNotes& notes) {
  for (const LineNote& note : notes) {
    std::string words;
    switch (note.Kind) {
      case NoteKind::Words: words = note.Words; break;
      case NoteKind::Utf8Text:
        if (!NotesUtf8Text(values)) continue;
        words = Utf8TextNote(note.Words);
        break;
      case NoteKind::UpperCasedPath:
        words = UpperCasedPathNote(host, note);
        if (words.empty()) continue;
        break;
    }
    host.Warn(
        NoticeText({values.Source.Path, static_cast<std::uint32_t>(note.Line), std::move(words)}));
  }
}

}  // namespace

void ReadSettingsFile(Host& host, ListSettings& values) {
  // "CHARSET UTF-8" holds for the whole file wherever it stands, so a file
  // that says so is read a second time, from the settings as they were,
  // with every line converted. Its keywords are ASCII and read the same
  // either way; a file without it is read once, as it always was. Only the
  // notes of the reading that holds are given.
  const ListSettings before = values;
  LineNotes notes;
  if (!ReadSettingsLines(host, TextCharset::Cp437, values, notes)) return;
  if (values.Charset == TextCharset::Utf8) {
    ListSettings first_reading = std::move(values);
    values = before;
    LineNotes second_notes;
    // A file gone between the two readings keeps what the first one found.
    if (ReadSettingsLines(host, TextCharset::Utf8, values, second_notes)) {
      notes = std::move(second_notes);
    } else {
      values = std::move(first_reading);
    }
  }
  WarnOfNotes(host, values, notes);
}

}  // namespace parvel
