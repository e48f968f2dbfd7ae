// The style sheet of the web page, written inline into its head: a table
// on a desktop, one block a file on a phone, black on white on paper.
#pragma once

#include <string_view>

namespace parvel {

// The lines between <style> and </style>.
std::string_view WebPageStyle();

}  // namespace parvel
