#include "run/check_tally.h"

#include "core/text_ops.h"

namespace parvel {

void CheckTally::AddRecord(const ListedRecord& record) {
  AreaTally& area = areas_.back();
  ++area.Records;
  if (IsBlank(record.Name)) return;
  const std::int32_t size = FileSize(record.Record);
  ++area.Files;
  area.Bytes += size;
  if (record.IsNew()) {
    ++area.NewFiles;
    area.NewBytes += size;
  }
}

}  // namespace parvel
