#include "host/posix_host.h"

#include <langinfo.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ascii_case.h"
#include "host/break_signals.h"
#include "host/clock.h"
#include "host/country_info.h"
#include "host/diagnostic_stream.h"
#include "host/dos_error.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/locale_codeset.h"
#include "host/owned_fd.h"
#include "host/path_mapping.h"
#include "host/posix_console.h"
#include "host/posix_directory_locks.h"
#include "host/posix_list_file.h"
#include "host/posix_paths.h"
#include "host/posix_read_files.h"
#include "host/posix_scratch_file.h"
#include "host/posix_site_directory.h"

namespace parvel {

namespace {

std::string ReadEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

ConsoleMode ConsoleModeFor(const HostOptions& options) {
  ConsoleMode mode = DetectConsoleMode(STDOUT_FILENO, ReadEnvironment, options.Colours);
  mode.Quiet = options.Quiet;
  return mode;
}

class PosixHost : public Host {
 public:
  explicit PosixHost(const HostOptions& options)
      : paths_(ReadEnvironment),
        pause_limit_ms_(options.Quiet ? 0
                                      : PauseLimitFrom(ReadEnvironment("PARVEL_TEST_PAUSE_MS"))),
        console_(STDOUT_FILENO, ConsoleModeFor(options), MonotonicMilliseconds, pause_limit_ms_),
        diagnostics_(STDERR_FILENO, STDOUT_FILENO, console_.mode().Utf8) {}

  std::string GetEnvironment(std::string_view name) override { return ReadEnvironment(name); }

  int UtcOffsetMinutes(const LocalDateTime& when) override { return LocalUtcOffsetMinutes(when); }

  CalendarDate Today() override {
    // A fixed date for runs that must give the same lists every day.
    if (auto fixed = ParseIsoDate(ReadEnvironment("PARVEL_TODAY"))) return *fixed;
    return LocalToday();
  }

  LocalDateTime Now() override {
    // The fixed date at midnight: such runs write the same outputs every time.
    if (auto fixed = ParseIsoDate(ReadEnvironment("PARVEL_TODAY"))) return {*fixed, 0, 0, 0};
    return LocalNow();
  }

  CountryInfo ReadCountryInfo() override {
    const char* format = nl_langinfo(D_FMT);
    return ParseDateFormat(format == nullptr ? "" : format);
  }

  bool OrdinaryFileExists(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    return mapped.Error == 0 && IsRegularFile(mapped.Path, &walked_);
  }

  Opened<RecordFile> OpenRecordFile(std::string_view dos_path, std::size_t record_size) override {
    if (auto held = held_.find(dos_path); held != held_.end()) {
      HeldHostFile file = std::move(held->second);
      held_.erase(held);
      PassHeldFilesBefore(dos_path);
      Opened<RecordFile> opened =
          AdoptPosixRecordFile(std::move(file.File), file.HostPath, record_size);
      StartFirstWindows();
      return opened;
    }
    return OpenForReading<RecordFile>(dos_path, [&](const std::string& host_path) {
      return OpenPosixRecordFile(host_path, record_size, &walked_);
    });
  }

  Opened<ByteFile> OpenByteFile(std::string_view dos_path) override {
    if (auto held = held_.find(dos_path); held != held_.end()) {
      HeldHostFile file = std::move(held->second);
      held_.erase(held);
      PassHeldFilesBefore(dos_path);
      Opened<ByteFile> opened = AdoptPosixByteFile(std::move(file.File), file.HostPath);
      StartFirstWindows();
      return opened;
    }
    return OpenForReading<ByteFile>(dos_path, [&](const std::string& host_path) {
      return OpenPosixByteFile(host_path, &walked_);
    });
  }

  Opened<ListFile> CreateListFile(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return FailedOpen<ListFile>(mapped.Error, UnmappedDrive(dos_path));
    if (NamesStandardOutput(mapped.Path)) return CreateStandardOutputList(mapped.Path);
    return CreatePosixListFile(mapped.Path);
  }

  // The file is opened now and held for the open that follows, so that
  // reading ahead costs no second look-up of its path.
  std::uint64_t ReadAhead(std::string_view dos_path) override {
    if (auto held = held_.find(dos_path); held != held_.end()) return held->second.File.Length;
    if (held_.size() >= most_held_files_) return 0;
    DirectoryCase* directory = nullptr;
    MappedPath mapped = MapForReading(dos_path, &directory);
    if (mapped.Error != 0) return 0;
    HeldFile file = OpenForReadAhead(mapped.Path, &walked_);
    if (!file.Fd) {
      if (directory != nullptr && directory->NamesInOtherCase) return 0;
      // Not there as written: perhaps in another case.
      std::string written = std::move(mapped.Path);
      mapped = paths_.Map(dos_path);
      if (mapped.Error != 0 || mapped.Path == written) return 0;
      file = OpenForReadAhead(mapped.Path, &walked_);
      if (!file.Fd) return 0;
      if (directory != nullptr) directory->NamesInOtherCase = true;
    }
    const std::uint64_t length = file.Length;
    held_.emplace(std::string(dos_path), HeldHostFile{std::move(mapped.Path), std::move(file)});
    held_order_.emplace_back(dos_path);
    StartFirstWindows();
    return length;
  }

  Opened<ScratchFile> CreateScratchFile(std::string_view beside_dos_path) override {
    MappedPath mapped = paths_.Map(beside_dos_path);
    if (mapped.Error != 0) {
      return FailedOpen<ScratchFile>(mapped.Error, UnmappedDrive(beside_dos_path));
    }
    std::string elsewhere = ReadEnvironment("TMPDIR");
    if (elsewhere.empty()) elsewhere = "/tmp";
    // An output on standard output lies in no directory of its own.
    if (NamesStandardOutput(mapped.Path)) return CreatePosixScratchFile(elsewhere);
    return CreatePosixScratchFileBeside(mapped.Path, elsewhere);
  }

  Opened<SiteDirectory> CreateSiteDirectory(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return FailedOpen<SiteDirectory>(mapped.Error, UnmappedDrive(dos_path));
    return CreatePosixSiteDirectory(mapped.Path);
  }

  SitePlace InspectSitePlace(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return {};
    SitePlace place = InspectPosixSitePlace(mapped.Path);
    place.HostPath = AbsolutePath(place.HostPath.empty() ? mapped.Path : place.HostPath);
    return place;
  }

  bool DirectoryHolds(const FileIdentity& directory, std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    return mapped.Error == 0 && PosixDirectoryHolds(directory, mapped.Path);
  }

  std::string HostPathOf(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    return mapped.Error != 0 ? std::string() : AbsolutePath(mapped.Path);
  }

  bool DirectoryExists(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    struct stat info;
    return mapped.Error == 0 &&
           RetryInterrupted([&] { return stat(mapped.Path.c_str(), &info); }) == 0 &&
           S_ISDIR(info.st_mode);
  }

  FileIdentity IdentifyFile(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    struct stat info;
    if (mapped.Error != 0 ||
        RetryInterrupted([&] { return stat(mapped.Path.c_str(), &info); }) != 0) {
      return {};
    }
    return IdentityOf(info);
  }

  ListTarget ResolveListTarget(std::string_view dos_path) override {
    MappedPath mapped = paths_.Map(dos_path);
    if (mapped.Error != 0) return {};
    if (NamesStandardOutput(mapped.Path)) {
      ListTarget standard_output;
      standard_output.InPlace = true;
      standard_output.StandardOutput = true;
      standard_output.HostPath = mapped.Path;
      return standard_output;
    }
    ListTarget target = ResolvePosixListTarget(mapped.Path);
    target.HostPath = AbsolutePath(target.HostPath);
    return target;
  }

  DirectoryLocking LockOutputDirectories(const std::vector<std::string>& dos_paths, LockMode mode,
                                         unsigned wait_seconds) override {
    std::vector<std::string> outputs;
    for (const std::string& dos_path : dos_paths) {
      MappedPath mapped = paths_.Map(dos_path);
      if (mapped.Error == 0 && !mapped.Path.empty()) outputs.push_back(std::move(mapped.Path));
    }
    DirectoryLockWait wait;
    wait.Milliseconds = std::uint64_t{wait_seconds} * 1000;
    wait.Waiting = [this](const std::string& directory) {
      // Only a sysop at a terminal is waiting for the run; cron mail would
      // only hold a line that says nothing went wrong.
      if (isatty(STDERR_FILENO) == 1) Diagnose("waiting for another run that holds " + directory);
    };
    wait.CheckBreak = [this] { CheckBreak(); };
    return locks_.Lock(outputs, mode, wait);
  }

  void Diagnose(std::string_view text) override {
    console_.FlushForDiagnostic();
    diagnostics_.WriteLine(text, !console_.AtLineStart());
  }

  void Warn(std::string_view text) override {
    std::string line = "warning: ";
    line.append(text);
    if (!warned_.insert(line).second) return;
    Diagnose(line);
  }

  std::size_t WarningCount() override { return warned_.size(); }

  Console& console() override { return console_; }

  void Wait(unsigned milliseconds) override {
    console_.Flush();
    SleepMilliseconds(std::min(milliseconds, pause_limit_ms_), BreakPending);
  }

  void CheckBreak() override {
    if (TakeBreak()) throw KeyboardBreak{};
  }

 private:
  // The failure of a path whose drive has no directory: the only path
  // that fails to map. It is a path that is not there.
  static HostFailure UnmappedDrive(std::string_view dos_path) {
    std::string reason = "its drive has no directory (PARVEL_DRIVE_";
    reason.push_back(AsciiUpper(dos_path[0]));
    reason.append(" is not set)");
    return {std::string(dos_path), reason, FailureKind::NotThere};
  }

  // A directory of the files read: its path in the letter case found on
  // disk, and whether its names have turned out to be in another case than
  // written (a file base copied from DOS in lower case, say).
  struct DirectoryCase {
    std::string Path;
    bool NamesInOtherCase = false;
  };

  // The host path that a file to be read is looked for at first: its
  // directory in the letter case found on disk (looked up once for each
  // directory of the run, as the walk keeps the directory once walked),
  // and its name as written, or, in a directory whose names are in another
  // case, as its listing has it. A file base names thousands of files in a
  // few directories, all of them in the one case or the other. `*directory`
  // is the directory's record, null for a bare name.
  MappedPath MapForReading(std::string_view dos_path, DirectoryCase** directory) {
    *directory = nullptr;
    MappedPath mapped = paths_.Translate(dos_path);
    if (mapped.Error != 0) return mapped;
    const std::size_t slash = mapped.Path.rfind('/');
    if (slash == std::string::npos || slash == 0) return mapped;
    const std::string_view written(mapped.Path.data(), slash);
    auto found = directory_cases_.find(written);
    if (found == directory_cases_.end()) {
      found = directory_cases_
                  .emplace(std::string(written),
                           DirectoryCase{paths_.ResolveCase(std::string(written)), false})
                  .first;
    }
    *directory = &found->second;
    if (found->second.NamesInOtherCase) return paths_.Map(dos_path);
    mapped.Path.replace(0, slash, found->second.Path);
    return mapped;
  }

  // Opens a file to read through `open`, at the path MapForReading gives
  // and, where nothing is there, at the one its name has in another case.
  template <typename File, typename Open>
  Opened<File> OpenForReading(std::string_view dos_path, Open open) {
    DirectoryCase* directory = nullptr;
    MappedPath mapped = MapForReading(dos_path, &directory);
    if (mapped.Error != 0) return FailedOpen<File>(mapped.Error, UnmappedDrive(dos_path));
    Opened<File> opened = open(mapped.Path);
    if (opened.File || opened.Failure.Kind != FailureKind::NotThere) return opened;
    if (directory != nullptr && directory->NamesInOtherCase) return opened;
    MappedPath other_case = paths_.Map(dos_path);
    if (other_case.Error != 0 || other_case.Path == mapped.Path) return opened;
    Opened<File> found = open(other_case.Path);
    if (found.File && directory != nullptr) directory->NamesInOtherCase = true;
    return found;
  }

  // The first bytes of the nearest held files are read on the windows'
  // thread, as far as there is room for them.
  // Each held file is looked at once, in the order hinted.
  void StartFirstWindows() {
    for (; considered_ < held_order_.size(); ++considered_) {
      if (!first_windows_.HasRoom()) return;
      auto held = held_.find(held_order_[considered_]);
      if (held == held_.end()) continue;
      HeldFile& file = held->second.File;
      if (!file.Window && file.Fd) file.Window = first_windows_.Start(file.Fd.get(), file.Length);
    }
  }

  // The held files hinted before `dos_path`, which is being opened, were
  // passed by the listing (an area whose descriptions it needed not): they
  // give up their windows to the files ahead, and stay held.
  void PassHeldFilesBefore(std::string_view dos_path) {
    while (!held_order_.empty()) {
      const bool reached = held_order_.front() == dos_path;
      if (!reached) {
        if (auto held = held_.find(held_order_.front()); held != held_.end()) {
          held->second.File.Window.reset();
        }
      }
      held_order_.pop_front();
      if (considered_ > 0) --considered_;
      if (reached) return;
    }
  }

  // A file opened by ReadAhead and its host path, until it is opened.
  struct HeldHostFile {
    std::string HostPath;
    HeldFile File;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  // Enough for the listing's read-ahead window. Under a low limit of open
  // files the window shrinks, down to none, so that the files the run
  // must open (outputs, their directories, templates) still can be: a
  // hint must never be what makes a run fail.
  static std::size_t MostHeldFiles() {
    constexpr std::size_t kWindow = 40;
    constexpr std::size_t kKeptForTheRun = 32;
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kWindow;
    const auto open_files = static_cast<std::size_t>(limit.rlim_cur);
    return open_files <= kKeptForTheRun ? 0 : std::min(kWindow, (open_files - kKeptForTheRun) / 2);
  }

  PathMapper paths_;
  // The directories of the files read, by their part of the path as written.
  std::unordered_map<std::string, DirectoryCase, TextHash, std::equal_to<>> directory_cases_;
  // The directories the run has read from, walked once.
  WalkedDirectories walked_;
  // Declared before the held files, whose windows it outlives.
  FirstWindows first_windows_;
  std::unordered_map<std::string, HeldHostFile, TextHash, std::equal_to<>> held_;
  std::deque<std::string> held_order_;  // the held files' paths, as hinted
  std::size_t considered_ = 0;          // of them, those StartFirstWindows has looked at
  std::size_t most_held_files_ = MostHeldFiles();
  unsigned pause_limit_ms_;
  PosixConsole console_;
  DiagnosticStream diagnostics_;
  std::set<std::string> warned_;
  DirectoryLocks locks_;
};

}  // namespace

std::unique_ptr<Host> MakePosixHost(const HostOptions& options) {
  // The console, and standard error after it, ask the locale for its
  // codeset, so the locale comes first.
  TakeLocaleFromEnvironment();
  InstallBreakHandlers();
  return std::make_unique<PosixHost>(options);
}

}  // namespace parvel
