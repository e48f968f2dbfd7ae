/*
 * Counts each listed record into the area begun last, so BeginArea must precede AddRecord; a blank
 * name raises Records alone.
 */
#include "run/check_tally.h"

#include "core/text_ops.h"

namespace parvel {

void CheckTally::AddRecord(const ListedRecord& record) {
  AreaTally& area = areas_.back();
  ++area.Records;
  if (!IsBlank(record.Name)) area.Totals.Count(FileSize(record.Record), record.IsNew());
}

}  // namespace parvel
