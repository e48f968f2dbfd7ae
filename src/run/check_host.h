// The host as --check sees it: every read goes to the real host, nothing
// is written. The console is silent (no banner, no progress), every output
// is created as a file that keeps nothing, waits are skipped, and warnings
// are kept for the report instead of going to standard error. The outputs'
// directories are locked as the run locks them, but shared.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace parvel {

class CheckHost : public Host {
 public:
  explicit CheckHost(Host& host) : host_(host) {}

  // The warnings given, each once, in order.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  std::string GetEnvironment(std::string_view name) override { return host_.GetEnvironment(name); }
  CalendarDate Today() override { return host_.Today(); }
  LocalDateTime Now() override { return host_.Now(); }
  int UtcOffsetMinutes(const LocalDateTime& when) override { return host_.UtcOffsetMinutes(when); }
  CountryInfo ReadCountryInfo() override { return host_.ReadCountryInfo(); }
  bool OrdinaryFileExists(std::string_view dos_path) override {
    return host_.OrdinaryFileExists(dos_path);
  }
  Opened<RecordFile> OpenRecordFile(std::string_view dos_path, std::size_t record_size) override {
    return host_.OpenRecordFile(dos_path, record_size);
  }
  Opened<ByteFile> OpenByteFile(std::string_view dos_path) override {
    return host_.OpenByteFile(dos_path);
  }
  Opened<ListFile> CreateListFile(std::string_view dos_path) override;
  std::uint64_t ReadAhead(std::string_view dos_path) override { return host_.ReadAhead(dos_path); }
  Opened<ScratchFile> CreateScratchFile(std::string_view beside_dos_path) override;
  Opened<SiteDirectory> CreateSiteDirectory(std::string_view dos_path) override;
  SitePlace InspectSitePlace(std::string_view dos_path) override {
    return host_.InspectSitePlace(dos_path);
  }
  bool DirectoryHolds(const FileIdentity& directory, std::string_view dos_path) override {
    return host_.DirectoryHolds(directory, dos_path);
  }
  std::string HostPathOf(std::string_view dos_path) override { return host_.HostPathOf(dos_path); }
  bool DirectoryExists(std::string_view dos_path) override {
    return host_.DirectoryExists(dos_path);
  }
  FileIdentity IdentifyFile(std::string_view dos_path) override {
    return host_.IdentifyFile(dos_path);
  }
  ListTarget ResolveListTarget(std::string_view dos_path) override {
    return host_.ResolveListTarget(dos_path);
  }
  // Shared, whatever the run asks: the check writes nothing, so it waits
  // for a run that writes, and no run begins writing while it looks.
  DirectoryLocking LockOutputDirectories(const std::vector<std::string>& dos_paths, LockMode,
                                         unsigned wait_seconds) override {
    return host_.LockOutputDirectories(dos_paths, LockMode::Shared, wait_seconds);
  }
  void Diagnose(std::string_view text) override { Keep(std::string(text)); }
  void Warn(std::string_view text) override { Keep(std::string(text)); }
  std::size_t WarningCount() override { return warnings_.size(); }
  Console& console() override { return silent_; }
  void Wait(unsigned) override {}
  void CheckBreak() override { host_.CheckBreak(); }

 private:
  class SilentConsole : public Console {
   public:
    explicit SilentConsole(Host& host) : host_(host) {}
    void SetTextColours(std::uint8_t, std::uint8_t) override { host_.CheckBreak(); }
    void Write(std::string_view) override { host_.CheckBreak(); }
    void WriteBbsText(std::string_view) override { host_.CheckBreak(); }
    void WriteLineEnd() override { host_.CheckBreak(); }
    void Flush() override {}
    void ShowProgress(std::string_view) override { host_.CheckBreak(); }
    void RefreshProgress() override { host_.CheckBreak(); }
    void Beep(std::uint16_t, std::uint16_t) override {}
    void EnsureLineStart() override {}
    void ShowBreak() override {}
    void Close() override {}

   private:
    Host& host_;
  };

  void Keep(std::string text);

  Host& host_;
  SilentConsole silent_{host_};
  std::vector<std::string> warnings_;
};


}  // namespace parvel
