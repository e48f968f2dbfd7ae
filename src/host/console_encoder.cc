#include "host/console_encoder.h"

#include <algorithm>

#include "host/cp437_ascii.h"
#include "host/cp437_unicode.h"

namespace parvel {

namespace {

constexpr int kAnsiOfPc[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr std::string_view kProgressLabel = "Processing   ";
// The progress row starts at column 2; the spinner stands at column 13.
constexpr unsigned kProgressColumn = 2;
constexpr unsigned kSpinnerColumn = 13;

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
    } else {
      AppendUtf8(UnicodeOfCp437(byte), *out);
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
  // With colours off no attribute was set, and no SGR sequence goes out.
  if (mode_.Colours) out->append("\x1b[0m");
}

bool RefreshThrottle::Due(std::uint64_t now_ms) {
  if (ever_ && now_ms - last_ms_ < interval_ms_) return false;
  ever_ = true;
  last_ms_ = now_ms;
  return true;
}

}  // namespace parvel
