/*
 * Builds the console's boxed banner from CP437 bytes: a leading space, a border, 37 inner
 * characters and a border make 40 on each line.
 */
#include "run/banner.h"

#include <string_view>

namespace parvel {

namespace {
constexpr std::string_view kCreditLine1 = " Lists every file area a caller sees ";
constexpr std::string_view kCreditLine2 = " and the files that arrived recently ";
static_assert(kCreditLine1.size() == 37 && kCreditLine2.size() == 37);

std::string Framed(std::string_view inner) {
  std::string line = " \xB3";
  line.append(inner);
  line.append("\xB3");
  return line;
}
}  // namespace

std::array<std::string, 5> BannerLines() {
  std::string title = " Parvel, v0.1\xE1";
  // The title has 14 bytes, so 23 spaces follow. It must not exceed 37, since the unsigned
  // subtraction would wrap.
  title.append(37 - title.size(), ' ');
  return {
      " \xDA" + std::string(37, '\xC4') + "\xBF",
      Framed(title),
      Framed(kCreditLine1),
      Framed(kCreditLine2),
      " \xC0" + std::string(37, '\xC4') + "\xD9",
  };
}

}  // namespace parvel
