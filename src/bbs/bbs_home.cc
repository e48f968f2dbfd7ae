/*
 * Fills BbsData in steps that depend on each other: the directory from RA is the second place
 * searched for CONFIG.RA, that record gives the file base, and the header directory check needs
 * both the file base and the loaded AreaList.
 */
#include "bbs/bbs_home.h"

#include "bbs/file_location.h"
#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"

namespace parvel {

void TakeBbsDir(Host& host, BbsData& bbs) {
  AssignBounded(bbs.BbsDir, host.GetEnvironment("RA"), kPathMax);
  EnsureTrailingBackslash(bbs.BbsDir);
}

void ReadBbsConfig(Host& host, BbsData& bbs) {
  std::unique_ptr<RecordFile> file =
      OpenBbsFile(host, bbs.BbsDir, "CONFIG.RA", kBbsConfigRecordSize, bbs.ConfigPath);
  CheckOk(file->ReadRecord(bbs.BbsConfig.Bytes.data()), *file, "ReadBbsConfig");
  CheckOk(file->Close(), *file, "ReadBbsConfig");
  AssignBounded(bbs.FileBaseDir, FileBasePath(bbs.BbsConfig), kPathMax);
  EnsureTrailingBackslash(bbs.FileBaseDir);
}

// Relies on the backslash ReadBbsConfig put at the end: "C:\FILES\" gives "C:\FILES\HDR\".
std::string HeaderDirectory(const BbsData& bbs) { return bbs.FileBaseDir + "HDR\\"; }

void RequireFileBase(Host& host, const BbsData& bbs) {
  // With no area selected the directory is not needed; called before the areas are loaded, this
  // would pass unchecked.
  if (bbs.AreaList.empty()) return;
  const std::string directory = HeaderDirectory(bbs);
  if (host.DirectoryExists(directory)) return;
  std::string host_path = host.HostPathOf(directory);
  std::string message;
  // Only this message is cut to kLineMax; the notice below takes the directory in full.
  AssignBounded(message, "Cannot find " + directory, kLineMax);
  FatalStop(
      message, 1,
      {directory, 0,
       "not found (" + (host_path.empty() ? std::string("its drive has no directory") : host_path) +
           "): the file base's header directory, which CONFIG.RA names; nothing was "
           "written"});
}

}  // namespace parvel
