// Where the listing stands: the area and group in hand, the totals, and what
// the templates read at each moment. Written only by the listing (and set up
// by the BBS loading that comes before it); the templates read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bbs/area_cursor.h"
#include "lists/area_templates.h"

namespace parvel {

enum class ListKind : std::uint8_t { AllFiles = 0, NewFiles = 1 };
enum class TemplateScope : std::uint8_t { Run = 0, Area = 1 };

struct ListTotals {
  std::int32_t Files = 0;
  std::int64_t Bytes = 0;  // 64-bit: a total is never wrapped
};

inline std::size_t Index(ListKind kind) { return static_cast<std::size_t>(kind); }

struct ListingCursor {
  AreaCursor Area;
  // Totals, indexed by ListKind.
  std::array<ListTotals, 2> AreaTotals{};
  std::array<ListTotals, 2> RunTotals{};
  // Areas that wrote at least one file into the new-files list.
  std::uint16_t NewAreaCount = 0;
  // The new-files list has not yet received this area's header.
  bool AreaHeaderPending = true;
  std::uint8_t SpinnerStep = 0;
  AreaTemplates Templates;
};

}  // namespace parvel
