// parvel: writes the file lists of a BBS.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/break_signals.h"
#include "host/locale_codeset.h"
#include "host/posix_host.h"
#include "host/process_start.h"
#include "run/check_sequence.h"
#include "run/diff_sequence.h"
#include "run/options.h"
#include "run/run_sequence.h"
#include "run/usage_text.h"

namespace {

constexpr int kUsageError = 64;  // EX_USAGE
constexpr int kOutOfMemory = 203;

int Start(const std::vector<std::string_view>& arguments) {
  // A usage error and -C write before a host exists, in the locale's words
  // and codeset as the host's diagnostics are.
  parvel::TakeLocaleFromEnvironment();
  const parvel::ParsedOptions parsed = parvel::ParseOptions(arguments);
  if (!parsed.Error.empty()) {
    parvel::WriteStartDiagnostic(parsed.Error, "Try 'parvel --help'.");
    return kUsageError;
  }
  const parvel::RunOptions& options = parsed.Options;
  if (options.Help) return parvel::WriteStandardOutput(parvel::UsageText()) ? 0 : 1;
  if (options.Version) return parvel::WriteStandardOutput(parvel::VersionText()) ? 0 : 1;
  for (const std::string& directory : options.Directories) {
    std::string reason;
    if (!parvel::EnterDirectory(directory, &reason)) {
      parvel::WriteStartDiagnostic("cannot enter the directory '" + directory + "': " + reason);
      return 1;
    }
  }
  auto host = parvel::MakePosixHost({options.Quiet, options.Colours});
  if (options.Check) {
    return parvel::RunCheck(
        *host, {options.Quiet, options.WaitSeconds, options.SettingsFiles, options.Diff});
  }
  if (options.Diff) {
    return parvel::RunDiff(
        *host, {options.Quiet, options.WaitSeconds, options.Strict, options.SettingsFiles});
  }
  return parvel::RunParvel(
      *host, {options.Strict, options.Quiet, options.WaitSeconds, options.SettingsFiles});
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit must not end the process before it can say so.
  parvel::IgnoreWriteSignals();
  // Memory can run out before the run's own handler exists (while the host
  // is made, or the options are read); that too ends as a run-time error.
  parvel::KeepMemoryReserve();
  try {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return Start(arguments);
  } catch (const std::bad_alloc&) {
    parvel::WriteOutOfMemory();
    return kOutOfMemory;
  }
}
