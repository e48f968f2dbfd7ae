#include "host/process_start.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/diagnostic_stream.h"
#include "host/interrupted_calls.h"
#include "host/locale_codeset.h"

namespace parvel {

namespace {

void* memory_reserve = nullptr;
bool reserve_kept = false;

constexpr char kOutOfMemoryLine[] = "parvel: out of memory (runtime error 203 at Allocate)\n";
constexpr int kOutOfMemory = 203;

void GiveBackReserveAndFail() {
  if (!reserve_kept) {
    // Memory ran out before the reserve could even be set aside: not even
    // the exception would find room. The lists are still unnamed files,
    // which vanish with the process.
    WriteOutOfMemory();
    _exit(kOutOfMemory);
  }
  std::free(memory_reserve);
  memory_reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

void KeepMemoryReserve() {
  constexpr std::size_t kReserveBytes = 64 * 1024;
  memory_reserve = std::malloc(kReserveBytes);
  reserve_kept = memory_reserve != nullptr;
  std::set_new_handler(GiveBackReserveAndFail);
}

bool WriteStandardOutput(std::string_view text) { return WriteFully(STDOUT_FILENO, text); }

void WriteStartDiagnostic(std::string_view text, std::string_view following) {
  DiagnosticStream diagnostics(STDERR_FILENO, STDOUT_FILENO, LocaleIsUtf8());
  diagnostics.WriteLine(text, false);
  if (!following.empty()) diagnostics.WriteFollowingLine(following);
}

// The line is printable ASCII throughout, so it needs no escaping, which
// would take memory.
void WriteOutOfMemory() {
  if (write(STDERR_FILENO, kOutOfMemoryLine, sizeof kOutOfMemoryLine - 1) < 0) {
  }
}

bool EnterDirectory(const std::string& directory, std::string* reason) {
  if (chdir(directory.c_str()) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

}  // namespace parvel
