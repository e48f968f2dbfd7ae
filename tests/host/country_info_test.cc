#include "host/country_info.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

TEST(ParseDateFormat, ReadsOrderAndSeparatorOfRealFormats) {
  struct Case {
    const char* Format;
    std::uint16_t DateFormat;
    char Separator;
  };
  const Case cases[] = {
      {"%m/%d/%y", 0, '/'},          // C, POSIX, en_US
      {"%d.%m.%Y", 1, '.'},          // de_DE
      {"%d/%m/%y", 1, '/'},          // en_GB
      {"%d/%m/%Y", 1, '/'},          // fr_FR
      {"%Y-%m-%d", 2, '-'},          // sv_SE
      {"%D", 0, '/'},
      {"%F", 2, '-'},
      {"%Y. %m. %d.", 2, '.'},       // hu_HU: the first byte between counts
      {"%e %b %Y", 1, ' '},          // a space is printable ASCII
      {"%a %d %b %Y", 1, ' '},       // a weekday in front is no date part
      {"%Ey/%Om/%Od", 2, '/'},       // E and O modifiers
      {"%-d.%-m.%Y", 1, '.'},        // glibc flags
      {"%d%%%m%%%Y", 1, '%'},        // "%%" is a literal "%"
      {"%%d-%m-%d-%y", 0, '-'},      // the "%d" behind "%%" is text
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", 0, '/'},  // not one ASCII byte
      {"%d%m%Y", 0, '/'},            // nothing between the parts
      {"%d\t%m\t%Y", 0, '/'},        // a control byte
      {"%Y/%d/%m", 0, '/'},          // no known order
      {"%d.%m", 0, '/'},             // no year
      {"", 0, '/'},
      {"%", 0, '/'},
      {"garbage", 0, '/'},
      {"%x", 0, '/'},
  };
  for (const Case& c : cases) {
    CountryInfo country = ParseDateFormat(c.Format);
    EXPECT_EQ(country.DateFormat, c.DateFormat) << c.Format;
    EXPECT_EQ(country.DateSeparator, c.Separator) << c.Format;
  }
}

}  // namespace
}  // namespace parvel
