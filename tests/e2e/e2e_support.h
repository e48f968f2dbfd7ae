// Running the built program on BBSes in temporary directories.
#pragma once

#include <map>
#include <string>

#include "run/banner.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {

// The console bytes of a run up to the BBS search: two empty lines, the
// banner (CP437), one empty line.
inline std::string BannerOutputCp437() {
  std::string text = "\n\n";
  for (const std::string& line : BannerLines()) text += line + "\n";
  return text + "\n";
}

// Runs parvel in `directory` without a terminal, in the C locale and without
// the fatal stop's pause unless `environment` says otherwise.
inline ProcessResult RunParvelIn(const std::string& directory,
                                 std::map<std::string, std::string> environment = {},
                                 const std::vector<std::string>& arguments = {}) {
  environment.emplace("LC_ALL", "C");
  environment.emplace("PARVEL_TEST_PAUSE_MS", "0");
  return RunProgram(PARVEL_BINARY, arguments, environment, directory);
}

}  // namespace parvel::testing
