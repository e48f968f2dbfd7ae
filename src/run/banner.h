// The boxed banner of the console, five lines of 40 CP437 characters.
#pragma once

#include <array>
#include <string>

namespace parvel {

std::array<std::string, 5> BannerLines();

}  // namespace parvel
