// sort.js, the web site's sorting of an area's page: buttons in the heads
// of the name, size, date and downloads columns put the page's rows in that
// column's order, each again in the other direction, a third time back in
// the listing's order. The rows are moved, never rebuilt, and sort by what
// they already hold: the name's text, the exact bytes of the size's <data>,
// the date and time of the date's own <time>, the downloads as a number.
// Without the script the page keeps the listing's order and its plain
// heads; `?sort=size` (or `?sort=-size`, the other way) opens it sorted.
#pragma once

#include <string_view>

namespace parvel {

std::string_view SortScript();

}  // namespace parvel
