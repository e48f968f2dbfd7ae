// What the run decides of a record of a header file, once: whether it is
// new and by which of its stamps, and the notes of its file line. The
// lists, the web page, the JSON document and the check read these.
#pragma once

#include <cstdint>

#include "core/records.h"

namespace parvel {

// The stamps of a record that reach the cutoff: its date (FileStamp, the
// one a file line shows), its other stamp, both, or neither. Stamps are
// compared unsigned.
enum class NewBy : std::uint8_t { None = 0, Date = 1, OtherStamp = 2, Both = 3 };

inline NewBy NewByOf(const FileHeaderRecord& record, std::uint32_t cutoff_stamp) {
  const unsigned by_date = FileStamp(record) >= cutoff_stamp ? 1u : 0u;
  const unsigned by_other = FileOtherStamp(record) >= cutoff_stamp ? 2u : 0u;
  return static_cast<NewBy>(by_date | by_other);
}

// The stamp that made a new record new, the later of two that both did:
// the new files are listed newest first by it. 0 for a file not new.
inline std::uint32_t NewStampOf(const FileHeaderRecord& record, NewBy by) {
  const std::uint32_t date = (static_cast<unsigned>(by) & 1u) != 0 ? FileStamp(record) : 0;
  const std::uint32_t other = (static_cast<unsigned>(by) & 2u) != 0 ? FileOtherStamp(record) : 0;
  return date > other ? date : other;
}

// The cutoff 0, which a day before the first a stamp can hold becomes:
// every stamp reaches it, the 0 of a date never set included, so every
// file is new and there is no first day to show.
inline bool EveryFileIsNew(std::uint32_t cutoff_stamp) { return cutoff_stamp == 0; }

}  // namespace parvel
