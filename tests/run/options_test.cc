#include "run/options.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

std::string Describe(const ParsedOptions& parsed) {
  if (!parsed.Error.empty()) return "error: " + parsed.Error;
  const RunOptions& o = parsed.Options;
  std::string text;
  if (o.Help) text += "help ";
  if (o.Version) text += "version ";
  if (o.Quiet) text += "quiet ";
  if (o.Check) text += "check ";
  for (const std::string& directory : o.Directories) text += "C=" + directory + " ";
  return text;
}

TEST(Options, Cases) {
  struct Case {
    std::vector<std::string_view> Arguments;
    std::string Expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{"-h"}, "help "},
      {{"--help"}, "help "},
      {{"-V"}, "version "},
      {{"--version"}, "version "},
      {{"-q", "--check"}, "quiet check "},
      {{"-qC", "dir"}, "quiet C=dir "},
      {{"-Cdir", "-q"}, "quiet C=dir "},
      {{"-C", "-q"}, "C=-q "},
      {{"--directory=a", "--directory", "b"}, "C=a C=b "},
      {{"-q", "--"}, "quiet "},
      {{"-C"}, "error: option '-C' needs a directory"},
      {{"--directory"}, "error: option '--directory' needs a directory"},
      {{"--directory="}, "error: option '--directory' needs a directory"},
      {{"--bogus"}, "error: unknown option '--bogus'"},
      {{"--hel"}, "error: unknown option '--hel'"},
      {{"--help=yes"}, "error: unknown option '--help=yes'"},
      {{"-qx"}, "error: unknown option '-x'"},
      {{"word"}, "error: unexpected argument 'word'"},
      {{"-"}, "error: unexpected argument '-'"},
      {{"--", "-q"}, "error: unexpected argument '-q'"},
      {{"-q", "stray", "--bogus"}, "error: unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view argument : c.Arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(Describe(ParseOptions(c.Arguments)), c.Expected) << shown;
  }
}

}  // namespace
}  // namespace parvel
