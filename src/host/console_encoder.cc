#include "host/console_encoder.h"

#include <algorithm>

#include "host/cp437_ascii.h"

namespace parvel {

namespace {

// The glyphs of code page 437: the control bytes 1 to 31 as the PC screen
// shows them, then 127 and the upper half.
constexpr char32_t kControlGlyphs[] =
    U"\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
    U"\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2"
    U"\u25BC";
constexpr char32_t kDeleteGlyph = U'\u2302';
constexpr char32_t kUpperHalf[] =
    U"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5"
    U"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192"
    U"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB"
    U"\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510"
    U"\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567"
    U"\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580"
    U"\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229"
    U"\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0";
static_assert(sizeof kControlGlyphs / sizeof kControlGlyphs[0] == 31 + 1);
static_assert(sizeof kUpperHalf / sizeof kUpperHalf[0] == 128 + 1);

constexpr int kAnsiOfPc[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr std::string_view kProgressLabel = "Processing   ";
// The progress row starts at column 2; the spinner stands at column 13.
constexpr unsigned kProgressColumn = 2;
constexpr unsigned kSpinnerColumn = 13;

void AppendUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

void AppendNumber(int value, std::string* out) {
  if (value >= 10) AppendNumber(value / 10, out);
  out->push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

int AnsiForeground(std::uint8_t pc_colour) { return kAnsiOfPc[pc_colour & 15]; }

void ConsoleEncoder::AppendText(std::string_view cp437, std::string* out) const {
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (!mode_.Utf8) {
      out->push_back(AsciiOfCp437(byte));
    } else if (byte == 0) {
      out->push_back('?');
    } else if (byte < 32) {
      AppendUtf8(kControlGlyphs[byte - 1], out);
    } else if (byte == 127) {
      AppendUtf8(kDeleteGlyph, out);
    } else if (byte >= 128) {
      AppendUtf8(kUpperHalf[byte - 128], out);
    } else {
      out->push_back(c);
    }
  }
}

void ConsoleEncoder::AppendColours(std::uint8_t foreground, std::uint8_t background,
                                   std::string* out) const {
  if (!mode_.Colours) return;
  out->append("\x1b[");
  AppendNumber(AnsiForeground(foreground), out);
  out->push_back(';');
  AppendNumber(AnsiForeground(background & 7) + 10, out);
  out->push_back('m');
}

bool ConsoleEncoder::ColumnFits(unsigned column) const {
  // The last column stays empty: a character there wraps on some terminals.
  return mode_.Width == 0 || column < mode_.Width;
}

void ConsoleEncoder::AppendProgress(std::string_view area_name, std::string* out) const {
  if (!mode_.Terminal) {
    AppendText(kProgressLabel, out);
    AppendText(area_name, out);
    out->push_back('\n');
    return;
  }
  // Every byte takes one column, so the row is cut by bytes: it may fill
  // the columns from kProgressColumn up to the last that fits.
  std::size_t room = kProgressLabel.size() + area_name.size();
  if (mode_.Width != 0) {
    const unsigned columns = mode_.Width > kProgressColumn ? mode_.Width - kProgressColumn : 0;
    room = std::min<std::size_t>(room, columns);
  }
  const std::string_view label = kProgressLabel.substr(0, room);
  out->append("\r\x1b[1C");
  AppendColours(9, 0, out);
  AppendText(label, out);
  AppendText(area_name.substr(0, room - label.size()), out);
  out->append("\x1b[K");
  AppendColours(12, 0, out);
}

void ConsoleEncoder::AppendSpinner(char spinner, std::string* out) const {
  if (!mode_.Terminal || !ColumnFits(kSpinnerColumn)) return;
  out->append("\r\x1b[12C");
  AppendText(std::string_view(&spinner, 1), out);
}

void ConsoleEncoder::AppendBell(std::string* out) const {
  if (mode_.Terminal) out->push_back('\a');
}

void ConsoleEncoder::AppendReset(std::string* out) const {
  if (mode_.Terminal) out->append("\x1b[0m");
}

bool RefreshThrottle::Due(std::uint64_t now_ms) {
  if (ever_ && now_ms - last_ms_ < interval_ms_) return false;
  ever_ = true;
  last_ms_ = now_ms;
  return true;
}

}  // namespace parvel
