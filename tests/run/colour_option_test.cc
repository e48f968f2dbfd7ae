// --color in the GNU form: a value after "=" only, "--color" alone always.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "run/options.h"

namespace parvel {
namespace {

// Each row is parsed on its own and its error text compared, an empty one standing for arguments
// that are accepted.
TEST(ColourOption, TakesAutoAlwaysNeverAndAloneMeansAlways) {
  struct Case {
    std::vector<std::string_view> Arguments;
    ColourChoice Colours;
    std::string Error;
  };
  // Both refusals of a value begin with this text: "--color=" gives it alone, "--color=yes" adds
  // ", not 'yes'".
  const std::string needs = "option '--color' needs auto, always or never";
  // Where the option comes twice the last one wins, so "--color=never" and then "--color" gives
  // Always.
  const Case cases[] = {
      {{}, ColourChoice::Auto, ""},
      {{"--color=auto"}, ColourChoice::Auto, ""},
      {{"--color=always"}, ColourChoice::Always, ""},
      {{"--color=never"}, ColourChoice::Never, ""},
      {{"--color"}, ColourChoice::Always, ""},
      {{"--color=never", "--color"}, ColourChoice::Always, ""},
      {{"--color", "--color=never", "-q"}, ColourChoice::Never, ""},
      {{"--color=never", "--color=auto"}, ColourChoice::Auto, ""},
      {{"--color="}, ColourChoice::Auto, needs},
      {{"--color=yes"}, ColourChoice::Auto, needs + ", not 'yes'"},
      {{"--color=NEVER"}, ColourChoice::Auto, needs + ", not 'NEVER'"},
      // The value is optional, so the next argument is never it.
      {{"--color", "never"}, ColourChoice::Always, "unexpected argument 'never'"},
      {{"--colour=never"}, ColourChoice::Auto, "unknown option '--colour=never'"},
      {{"--colo"}, ColourChoice::Auto, "unknown option '--colo'"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = ParseOptions(c.Arguments);
    std::string shown;
    for (std::string_view argument : c.Arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(parsed.Error, c.Error) << shown;
    // A row that expects an error has its colour left uncompared: the Always beside "--color
    // never" is not checked, only the complaint about 'never' is.
    if (c.Error.empty()) {
      EXPECT_EQ(parsed.Options.Colours, c.Colours) << shown;
    }
  }
}

}  // namespace
}  // namespace parvel
