#include "lists/read_ahead.h"

#include "core/records.h"

namespace parvel {

void ReadAheadFrom(Host& host, const BbsData& bbs, std::size_t current, ReadAheadWindow& window) {
  if (current >= window.Next) {
    // Nothing of the window is left: the first area, or a jump ahead.
    window = ReadAheadWindow{};
    window.Start = window.Next = current;
  }
  // The entries listed through leave the window.
  for (; window.Start < current; ++window.Start) {
    window.Bytes -= window.Hinted[window.Start % kReadAheadAreas];
  }
  // The current entry is hinted too when the window starts at it, so that
  // its description file is read while its headers are.
  const std::size_t areas = bbs.AreaList.size();
  while (window.Next < areas && window.Next - window.Start < kReadAheadAreas &&
         (window.Next == current || window.Bytes < kReadAheadBytes)) {
    const std::uint16_t number = bbs.AreaList[window.Next].AreaNumber;
    const std::uint64_t bytes = host.ReadAhead(HeaderPath(bbs.FileBaseDir, number)) +
                                host.ReadAhead(DescriptionPath(bbs.FileBaseDir, number));
    window.Hinted[window.Next % kReadAheadAreas] = bytes;
    window.Bytes += bytes;
    ++window.Next;
  }
}

}  // namespace parvel
