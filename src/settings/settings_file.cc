#include "settings/settings_file.h"

namespace parvel {

std::string NextWord(std::string& text) {
  (void)text;
  return {};
}

void ParseSettingsLine(RunState& state, TextFile& settings) {
  (void)state;
  (void)settings;
}

void ReadSettingsFile(RunState& state) { (void)state; }

}  // namespace parvel
