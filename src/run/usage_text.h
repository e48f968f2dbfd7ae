// The texts of --help and --version.
#pragma once

#include <string_view>

namespace parvel {

std::string_view UsageText();
std::string_view VersionText();

}  // namespace parvel
