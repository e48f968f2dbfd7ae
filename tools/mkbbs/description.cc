/*
 * Turns the text of a description into a BbsPlan, one line at a time. ParseDescription hands each
 * line to a Parser, which splits it into a keyword and a value and remembers the section it is in.
 * A filegroup, area or file line opens a new entry and the lines after it fill that entry, so
 * their order matters. The free functions convert and check the values. A wrong keyword or value
 * throws BadLine, which ends the parse at that line; what was filled in before stays in the plan.
 */
#include "mkbbs/description.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "core/limits.h"
#include "host/ascii_case.h"

namespace parvel::mkbbs {

namespace {

// What a line is wrong about; the parser adds the line number.
struct BadLine {
  std::string What;
};

// Input echoed in a message, in quotes; bytes outside printable ASCII are
// shown as \xNN so that no control byte reaches the terminal.
std::string Quote(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  // The loop variable is unsigned so that a byte such as 0xE9 counts as 233. As a negative char it
  // would make c >> 4 a negative index.
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      quoted.push_back(static_cast<char>(c));
    } else {
      quoted += "\\x";
      quoted.push_back(kHex[c >> 4]);
      quoted.push_back(kHex[c & 15]);
    }
  }
  return quoted + "\"";
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads a decimal or 0x number with an optional minus sign and checks it against `low` and `high`,
// both allowed. The sign comes off first, so "-0x10" is cut to "10", read in base 16 as 16 and
// negated to -16.
std::int64_t Integer(std::string_view text, std::int64_t low, std::int64_t high,
                     const char* what) {
  std::int64_t value = 0;
  int base = 10;
  std::string_view digits = text;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // More than two characters are needed, so a bare "0x" stays decimal, where reading stops at the
  // x and the value is refused.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end is compared too; "12k" would
  // otherwise pass as 12. A number too large for 64 bits also fails here, through `ec`.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    throw BadLine{std::string(what) + " must be a number, not " + Quote(text)};
  }
  if (negative) value = -value;
  if (value < low || value > high) {
    throw BadLine{std::string(what) + " must lie between " + std::to_string(low) + " and " +
                  std::to_string(high)};
  }
  return value;
}

// The range is checked before the cast, so 65536 is refused and not cut to 0.
std::uint16_t U16(std::string_view text, const char* what) {
  return static_cast<std::uint16_t>(Integer(text, 0, 65535, what));
}

std::uint8_t Byte(std::string_view text, const char* what) {
  return static_cast<std::uint8_t>(Integer(text, 0, 255, what));
}

// The limit counts bytes. A longer text is refused rather than shortened, and an empty one passes.
std::string Text(std::string_view text, std::size_t max, const char* what) {
  if (text.size() > max) {
    throw BadLine{std::string(what) + " is longer than " + std::to_string(max) + " characters"};
  }
  return std::string(text);
}

// "A1 C8": flag 1 of set A and flag 8 of set C; "-" or nothing holds none.
FlagSet Flags(std::string_view text) {
  FlagSet flags{0, 0, 0, 0};
  // After the trim the text starts with a non-blank, so `word` is not empty and word[0] exists.
  // When no blank is left, `space` is npos and the word is all that remains.
  while (!(text = TrimSpaces(text)).empty()) {
    std::size_t space = text.find_first_of(" \t");
    std::string_view word = text.substr(0, space);
    text.remove_prefix(word.size());
    if (word == "-") continue;
    const char set = AsciiUpper(word[0]);
    // The length is tested before word[1] is read, since a word may be a single character.
    if (word.size() != 2 || set < 'A' || set > 'D' || word[1] < '1' || word[1] > '8') {
      throw BadLine{"a flag is a set A-D and a number 1-8 (\"A1\"), not " + Quote(word)};
    }
    // "c8" is set C, index 2, and 1 << 7, so flags[2] gains 0x80. A flag given twice has no
    // further effect.
    flags[set - 'A'] |= static_cast<std::uint8_t>(1u << (word[1] - '1'));
  }
  return flags;
}

// "YYYY-MM-DD" with an optional "HH:MM" or "HH:MM:SS".
DosDateTime Date(std::string_view text) {
  text = TrimSpaces(text);
  auto bad = [&] {
    return BadLine{"a date is YYYY-MM-DD [HH:MM[:SS]] from 1980 to 2107, not " +
                   Quote(text)};
  };
  std::size_t space = text.find(' ');
  std::string_view day_part = text.substr(0, space);
  std::string_view time_part = space == std::string_view::npos ? "" : TrimSpaces(text.substr(space));
  // With the length and dashes fixed, the fields below lie at fixed offsets. "1995-1-05" has 9
  // characters and fails here.
  if (day_part.size() != 10 || day_part[4] != '-' || day_part[7] != '-') throw bad();
  DosDateTime when;
  try {
    when.Year = static_cast<std::uint16_t>(Integer(day_part.substr(0, 4), 1980, 2107, "year"));
    when.Month = static_cast<std::uint8_t>(Integer(day_part.substr(5, 2), 1, 12, "month"));
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The century rule counts within the accepted years: 2000 has a February 29, 2100 has none.
    bool leap = when.Year % 4 == 0 && (when.Year % 100 != 0 || when.Year % 400 == 0);
    // Month has passed its check for 1 to 12 by now, so it can index the table.
    int days = when.Month == 2 && !leap ? 28 : kMonthDays[when.Month - 1];
    when.Day = static_cast<std::uint8_t>(Integer(day_part.substr(8, 2), 1, days, "day"));
    if (!time_part.empty()) {
      // "12:30" has 5 characters and "12:30:15" has 8. The length is tested first so that the
      // colon tests read inside the text.
      if ((time_part.size() != 5 && time_part.size() != 8) || time_part[2] != ':' ||
          (time_part.size() == 8 && time_part[5] != ':')) {
        throw bad();
      }
      when.Hour = static_cast<std::uint8_t>(Integer(time_part.substr(0, 2), 0, 23, "hour"));
      when.Minute = static_cast<std::uint8_t>(Integer(time_part.substr(3, 2), 0, 59, "minute"));
      if (time_part.size() == 8) {
        when.Second = static_cast<std::uint8_t>(Integer(time_part.substr(6, 2), 0, 59, "second"));
      }
    }
  } catch (const BadLine&) {
    // Integer's message would name only the month or the hour; this one shows the whole date and
    // the form it must have.
    throw bad();
  }
  return when;
}

// A keyword without a value that sets `bits` in `attributes`.
void Mark(std::string_view keyword, std::string_view value, std::uint8_t& attributes,
          std::uint8_t bits) {
  if (!value.empty()) throw BadLine{Quote(keyword) + " takes no value"};
  // This adds to the byte, while the "attributes" keyword replaces it: a "free" before "attributes
  // 0" is lost, one after it stays.
  attributes |= bits;
}

// `to` is the state the keyword asks for: "noheader" turns WriteHeader off, while "nozero" turns
// NoFinalZero on.
void Switch(std::string_view keyword, std::string_view value, bool& flag, bool to) {
  if (!value.empty()) throw BadLine{Quote(keyword) + " takes no value"};
  flag = to;
}

// Fills the plan in place as lines come in. Keywords apply to the last entry of the current
// section's list, so the section may only change together with an added entry: Area and File
// promise that an area exists, File also that the area has a file.
class Parser {
 public:
  explicit Parser(BbsPlan& bbs) : bbs_(bbs) {}

  void Line(std::string_view line) {
    // getline leaves the '\r' of a CRLF line end in place. It has to go before the trim, which
    // removes only spaces and tabs.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view body = TrimSpaces(line);
    if (body.empty() || body.front() == '#') return;
    std::size_t space = body.find_first_of(" \t");
    std::string_view keyword = body.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? "" : body.substr(space + 1);
    if (keyword == "desc") {
      // One separating space is dropped; the rest is the line as written,
      // leading spaces and all.
      std::size_t at = line.find("desc") + 4;
      // Only blanks can stand before the keyword, so the find above hits the keyword itself. Three
      // spaces between "desc" and "Hi" leave two in front of the text.
      std::string_view text = line.substr(at);
      if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
      FilePlan& file = File(keyword);
      // A flag and not the text tells whether a line came before: an empty "desc" followed by
      // "desc Hi" gives "\nHi", so a blank first line is kept.
      if (has_description_) file.Description.push_back('\n');
      file.Description.append(text);
      has_description_ = true;
      return;
    }
    Keyword(keyword, TrimSpaces(rest));
  }

 private:
  // "bbs", "sysop" and "filebase" are taken in any section and leave it as it is; a repeated one
  // replaces the earlier value. The next three open entries, and the rest goes to the current
  // section's handler, so "cost" is an area's default or a file's own cost by where it stands.
  void Keyword(std::string_view keyword, std::string_view value) {
    if (keyword == "bbs") {
      bbs_.BbsName = Text(value, 115, "the BBS name");
    } else if (keyword == "sysop") {
      bbs_.SysopName = Text(value, 255, "the sysop name");
    } else if (keyword == "filebase") {
      bbs_.FileBasePath = Text(value, kPathMax, "the file-base path");
      // A path may name a drive ("C:\RA\FILES\", as real boards hold it)
      // or a directory of the host; one that climbs out of where it starts
      // is refused, since a relative one would leave the output directory.
      std::string path(1, '\\');
      path.append(value);
      path.push_back('\\');
      std::replace(path.begin(), path.end(), '/', '\\');
      // The added backslashes let one search find ".." at the start, in the middle or at the end:
      // "../X" has become "\..\X\". A name such as "A..B" passes.
      if (path.find("\\..\\") != std::string::npos) {
        throw BadLine{"the file-base path must not climb with \"..\""};
      }
    } else if (keyword == "filegroup") {
      bbs_.Groups.emplace_back();
      bbs_.Groups.back().Name = Text(value, 40, "a group name");
      section_ = Section::Group;
    } else if (keyword == "area") {
      if (bbs_.Areas.size() == 65535) throw BadLine{"an area beyond area 65535"};
      bbs_.Areas.emplace_back();
      bbs_.Areas.back().Name = Text(value, 40, "an area name");
      section_ = Section::Area;
    } else if (keyword == "file") {
      // After a "filegroup" line a file needs a new "area" line first, even when the plan already
      // holds areas.
      if (section_ != Section::Area && section_ != Section::File) {
        throw BadLine{"\"file\" outside an area"};
      }
      AreaPlan& area = bbs_.Areas.back();
      area.Files.emplace_back();
      area.Files.back().Name = Text(value, 12, "a file name");
      // Without this reset the first "desc" of a second file would begin with a newline.
      has_description_ = false;
      section_ = Section::File;
    } else if (section_ == Section::Group) {
      GroupKeyword(keyword, value);
    } else if (section_ == Section::Area) {
      AreaKeyword(keyword, value);
    } else if (section_ == Section::File) {
      FileKeyword(keyword, value);
    } else {
      throw BadLine{Quote(keyword) + " is no keyword before a filegroup, area or file"};
    }
  }

  void GroupKeyword(std::string_view keyword, std::string_view value) {
    GroupPlan& group = bbs_.Groups.back();
    if (keyword == "security") group.Security = U16(value, "a security level");
    else if (keyword == "flags") group.Flags = Flags(value);
    else if (keyword == "notflags") group.NotFlags = Flags(value);
    else Unknown(keyword, "a filegroup");
  }

  void AreaKeyword(std::string_view keyword, std::string_view value) {
    AreaPlan& area = bbs_.Areas.back();
    if (keyword == "group") area.Group = U16(value, "a group number");
    else if (keyword == "security") area.Security = U16(value, "a security level");
    else if (keyword == "flags") area.Flags = Flags(value);
    else if (keyword == "notflags") area.NotFlags = Flags(value);
    else if (keyword == "cost") area.DefaultCost = U16(value, "a cost");
    else if (keyword == "free") Mark(keyword, value, area.Attributes, kAreaAllFree);
    else if (keyword == "attributes") area.Attributes = Byte(value, "an attribute byte");
    else if (keyword == "noheader") Switch(keyword, value, area.WriteHeader, false);
    else if (keyword == "nodescriptions") Switch(keyword, value, area.WriteDescriptions, false);
    else Unknown(keyword, "an area");
  }

  void FileKeyword(std::string_view keyword, std::string_view value) {
    FilePlan& file = File(keyword);
    if (keyword == "size") {
      // The range is signed: -1 is accepted, while 0xFFFFFFFF is 4294967295 and is refused.
      file.Size = static_cast<std::int32_t>(Integer(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max(),
                                                    "a size"));
    } else if (keyword == "date") {
      file.FileDate = Date(value);
    } else if (keyword == "other") {
      file.OtherDate = Date(value);
    } else if (keyword == "downloads") {
      file.TimesDownloaded = U16(value, "a download count");
    } else if (keyword == "cost") {
      file.Cost = U16(value, "a cost");
    } else if (keyword == "password") {
      file.Password = Text(value, 95, "a password");
    } else if (keyword == "uploader") {
      file.Uploader = Text(value, 35, "an uploader name");
    } else if (keyword == "free") {
      Mark(keyword, value, file.Attributes, kFileFree);
    } else if (keyword == "unavailable") {
      Mark(keyword, value, file.Attributes, kFileUnavailable);
    } else if (keyword == "noratio") {
      Mark(keyword, value, file.Attributes, kFileNoRatio);
    } else if (keyword == "unlisted") {
      Mark(keyword, value, file.Attributes, 0x01);
    } else if (keyword == "attributes") {
      file.Attributes = Byte(value, "an attribute byte");
    } else if (keyword == "offset") {
      // A separate flag is needed because 0 is itself an offset that can be given.
      file.HasOffsetOverride = true;
      file.OffsetOverride = static_cast<std::uint32_t>(Integer(value, 0, 0xFFFFFFFF, "an offset"));
    } else if (keyword == "nozero") {
      Switch(keyword, value, file.NoFinalZero, true);
    } else {
      Unknown(keyword, "a file");
    }
  }

  [[noreturn]] void Unknown(std::string_view keyword, const char* section) {
    throw BadLine{Quote(keyword) + " is no keyword of " + section};
  }

  // "desc" comes here straight from Line, so this test is what refuses it outside a file. It also
  // guards the back() calls, which are undefined on empty lists.
  FilePlan& File(std::string_view keyword) {
    if (section_ != Section::File) throw BadLine{Quote(keyword) + " outside a file"};
    return bbs_.Areas.back().Files.back();
  }

  enum class Section { None, Group, Area, File };
  BbsPlan& bbs_;
  Section section_ = Section::None;
  bool has_description_ = false;
};

}  // namespace

// `bbs` must not be null, while `error` may be. Only BadLine is caught; other exceptions, such as
// a failed allocation, go on to the caller.
bool ParseDescription(std::istream& in, BbsPlan* bbs, std::string* error) {
  Parser parser(*bbs);
  std::string line;
  std::size_t number = 0;
  try {
    while (std::getline(in, line)) {
      ++number;
      parser.Line(line);
    }
  } catch (const BadLine& bad) {
    if (error) *error = "line " + std::to_string(number) + ": " + bad.What;
    return false;
  }
  // The loop ends at the end of the input and on a read error alike. bad() tells them apart, so
  // that input cut short by an error does not count as a whole description.
  if (in.bad()) {
    if (error) *error = "cannot be read after line " + std::to_string(number);
    return false;
  }
  return true;
}

}  // namespace parvel::mkbbs
