// The words that the web page and the web site write alike: a count with
// its noun, a size in kilobytes as the lists show it, a <time>.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/output_totals.h"

namespace parvel {

// "1 file", "2 files".
void AppendCount(std::string& out, std::int64_t count, std::string_view one, std::string_view many);
// "2048k".
void AppendKilobytes(std::string& out, std::int64_t bytes);
// The run's totals as one sentence: "3 files, 9k in 3 areas; 1 new file,
// 3k in 1 area."
void AppendRunTotals(std::string& out, const OutputTotals& run, std::int64_t areas,
                     std::int64_t new_areas);
// <time datetime="ISO">SHOWN</time>; both texts need no escaping.
void AppendTime(std::string& out, std::string_view iso_datetime, std::string_view shown);

}  // namespace parvel
