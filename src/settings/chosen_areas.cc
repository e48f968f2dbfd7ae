/*
 * Turns the words of an AREAS or SKIPAREAS value into checked number ranges and later compares
 * these with the number of area records. The two steps run apart: AddAreaRanges needs no record
 * count and stores the line number with each range, so that WarnOfAreasBeyond can still name the
 * line once the count is known. Ranges beyond the records are only warned of and stay in the
 * choice.
 */
#include "settings/chosen_areas.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/notice.h"
#include "core/number_text.h"
#include "settings/settings_file.h"

namespace parvel {

namespace {

constexpr std::uint32_t kHighestAreaNumber = 65535;

// Decimal digits alone, 1 to 65535; leading zeros are digits like others,
// and no digits at all read as the 0 that is no area.
std::optional<std::uint16_t> AreaNumberOf(std::string_view digits) {
  std::uint32_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so the number is at most 65535 before the next multiplication and
    // cannot overflow 32 bits, however long the word is.
    if (number > kHighestAreaNumber) return std::nullopt;
  }
  if (number == 0) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

std::string RangeText(const AreaRange& range) {
  std::string text = NumberText(range.First);
  if (range.Last != range.First) {
    text.push_back('-');
    AppendNumberText(text, range.Last);
  }
  return text;
}

// The areas of a range that FILES.RA has no record for, or none.
std::string BeyondNote(std::string_view keyword, const AreaRange& range,
                       std::uint32_t area_records) {
  if (range.Last <= area_records) return {};
  // With 15 records, 10-20 gives 16 to 20, while 18-20 stays whole. The sum cannot wrap, as the
  // return above leaves only counts below range.Last.
  const std::uint32_t first = std::max<std::uint32_t>(range.First, area_records + 1);
  const std::string missing = first == range.Last ? "there is no area " + NumberText(first)
                                                  : "there are no areas " + NumberText(first) +
                                                        " to " + NumberText(range.Last);
  return std::string(keyword) + " " + RangeText(range) + ": " + missing + "; FILES.RA holds " +
         CountText(area_records, "area");
}

}  // namespace

std::vector<std::string> AddAreaRanges(const std::string& keyword, std::string value,
                                       std::uint32_t line, std::vector<AreaRange>& ranges) {
  std::vector<std::string> notes;
  bool named = false;
  // `value` is a copy that NextWord eats up from the front. Commas separate words as spaces do,
  // but "1 - 20" is three words, of which "-" is noted.
  for (std::string word = NextWord(value); !word.empty(); word = NextWord(value)) {
    const std::size_t dash = word.find('-');
    // Without a dash, substr takes the whole word. "-5" and "5-" leave one side empty and "1-2-3"
    // leaves "2-3" as the last number, so none of them is a range.
    const std::optional<std::uint16_t> first = AreaNumberOf(std::string_view(word).substr(0, dash));
    const std::optional<std::uint16_t> last =
        dash == std::string::npos ? first : AreaNumberOf(std::string_view(word).substr(dash + 1));
    if (!first || !last) {
      notes.push_back(keyword + " " + word +
                      " is no area number (1 to 65535) or range (such as 1-20); it is passed over");
    } else if (*first > *last) {
      notes.push_back(keyword + " " + word + " is no range: it runs from the higher number down (" +
                      NumberText(*last) + "-" + NumberText(*first) + "); it is passed over");
    } else {
      ranges.push_back({*first, *last, line});
      named = true;
    }
  }
  // A line whose words were all passed over already has its notes; this one is for a line without
  // words.
  if (!named && notes.empty()) {
    notes.push_back(keyword +
                    (keyword == "AREAS"
                         ? " names no area; only areas that an AREAS line names are listed"
                         : " names no area; it leaves none out"));
  }
  return notes;
}

void WarnOfAreasBeyond(Host& host, const AreaChoice& choice, std::uint32_t area_records) {
  std::vector<Notice> notices;
  for (const auto& [keyword, ranges] :
       {std::pair{"AREAS", &choice.Named}, std::pair{"SKIPAREAS", &choice.Skipped}}) {
    for (const AreaRange& range : *ranges) {
      std::string words = BeyondNote(keyword, range, area_records);
      if (!words.empty()) notices.push_back({choice.File, range.Line, std::move(words)});
    }
  }
  // The notices were gathered by keyword, so sorting puts the two kinds in line order; a stable
  // sort keeps the ranges of one line as written.
  std::stable_sort(notices.begin(), notices.end(),
                   [](const Notice& a, const Notice& b) { return a.Line < b.Line; });
  for (const Notice& notice : notices) host.Warn(NoticeText(notice));
}

}  // namespace parvel
