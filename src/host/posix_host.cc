#include "host/posix_host.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

#include "host/break_signals.h"
#include "host/clock.h"
#include "host/country_info.h"
#include "host/path_mapping.h"
#include "host/posix_console.h"
#include "host/posix_list_file.h"
#include "host/posix_read_files.h"

namespace parvel {

namespace {

std::string ReadEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

class PosixHost : public Host {
 public:
  PosixHost()
      : paths_(ReadEnvironment),
        pause_limit_ms_(PauseLimitFrom(ReadEnvironment("PARVEL_TEST_PAUSE_MS"))),
        console_(STDOUT_FILENO, DetectConsoleMode(STDOUT_FILENO, ReadEnvironment),
                 MonotonicMilliseconds, pause_limit_ms_) {}

  std::string GetEnvironment(std::string_view name) override { return ReadEnvironment(name); }

  CalendarDate Today() override {
    // A fixed date for runs that must give the same lists every day.
    if (auto fixed = ParseIsoDate(ReadEnvironment("PARVEL_TODAY"))) return *fixed;
    return LocalToday();
  }

  CountryInfo ReadCountryInfo() override {
    const char* format = nl_langinfo(D_FMT);
    return ParseDateFormat(format == nullptr ? "" : format);
  }

  bool OrdinaryFileExists(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    return mapped.Error == 0 && IsRegularFile(mapped.Path);
  }

  Opened<RecordFile> OpenRecordFile(std::string_view dos_path, std::size_t record_size) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return Opened<RecordFile>{nullptr, mapped.Error};
    return OpenPosixRecordFile(mapped.Path, record_size);
  }

  Opened<ByteFile> OpenByteFile(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return Opened<ByteFile>{nullptr, mapped.Error};
    return OpenPosixByteFile(mapped.Path);
  }

  Opened<ListFile> CreateListFile(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return Opened<ListFile>{nullptr, mapped.Error};
    return CreatePosixListFile(mapped.Path);
  }

  Console& console() override { return console_; }

  void Wait(unsigned milliseconds) override {
    console_.Flush();
    SleepMilliseconds(std::min(milliseconds, pause_limit_ms_), BreakPending);
  }

  void CheckBreak() override {
    if (TakeBreak()) throw KeyboardBreak{};
  }

 private:
  PathMapper paths_;
  unsigned pause_limit_ms_;
  PosixConsole console_;
};

}  // namespace

std::unique_ptr<Host> MakePosixHost() {
  // The console asks the locale for its codeset, so the locale comes first.
  std::setlocale(LC_ALL, "");
  InstallBreakHandlers();
  return std::make_unique<PosixHost>();
}

}  // namespace parvel
