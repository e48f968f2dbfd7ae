// The lengths that the run's texts are cut to. Each limit is written here
// once; every text of that kind is cut with it.
#pragma once

#include <cstddef>

namespace parvel {

// A DOS path text: a directory, a list path as it is created, a name as the
// existence test looks at it.
inline constexpr std::size_t kPathMax = 79;
// A line of a text file, a template or a list; a search list; a message.
inline constexpr std::size_t kLineMax = 255;
// A list path as the settings file gives it.
inline constexpr std::size_t kListPathMax = 80;
// A list's caption (LISTTEXT, NEWTEXT).
inline constexpr std::size_t kCaptionMax = 60;
// Today's date text.
inline constexpr std::size_t kTodayTextMax = 10;

}  // namespace parvel
