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
      OpenBbsFile(host, bbs.BbsDir, "CONFIG.RA", kBbsConfigRecordSize);
  CheckOk(file->ReadRecord(bbs.BbsConfig.Bytes.data()), "ReadBbsConfig");
  CheckOk(file->Close(), "ReadBbsConfig");
  AssignBounded(bbs.FileBaseDir, FileBasePath(bbs.BbsConfig), kPathMax);
  EnsureTrailingBackslash(bbs.FileBaseDir);
}

}  // namespace parvel
