/*
 * Checks command-line parsing by table: each row pairs an argument list with one line of text that
 * the parsed result must equal. The helper turns a result into that line, in its own fixed order,
 * so rows compare as plain strings and the order of flags on the command line doesn't show. A new
 * option needs a word in the helper before a row can see it.
 */
#include "run/options.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

std::string Describe(const ParsedOptions& parsed) {
  // An error replaces the whole text, so a row that expects one says nothing about options parsed
  // before it.
  if (!parsed.Error.empty()) return "error: " + parsed.Error;
  const RunOptions& o = parsed.Options;
  std::string text;
  if (o.Help) text += "help ";
  if (o.Version) text += "version ";
  if (o.Quiet) text += "quiet ";
  if (o.Check) text += "check ";
  if (o.Strict) text += "strict ";
  if (o.Diff) text += "diff ";
  // The default wait adds nothing, so a row that sets exactly that value would read like one that
  // never set it.
  if (o.WaitSeconds != kDefaultWaitSeconds) text += "wait=" + std::to_string(o.WaitSeconds) + " ";
  // Repeated values keep their command-line order, but directories come before settings files even
  // where the arguments mix them.
  for (const std::string& directory : o.Directories) text += "C=" + directory + " ";
  for (const std::string& file : o.SettingsFiles) text += "s=" + file + " ";
  return text;
}

TEST(Options, Cases) {
  struct Case {
    std::vector<std::string_view> Arguments;
    // Every word ends in a space, the last one too, so an expected text without an error needs
    // that trailing space.
    std::string Expected;
  };
  // For example, "-qsa.cfg", "-s", "-q" gives "quiet s=a.cfg s=-q ": the first s takes the rest of
  // its cluster, the second takes the next argument whole, dash included.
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
      {{"--strict"}, "strict "},
      {{"--diff", "--check", "-q"}, "quiet check diff "},
      {{"--diff=yes"}, "error: unknown option '--diff=yes'"},
      {{"--wait=0"}, "wait=0 "},
      {{"--wait=45", "-q"}, "quiet wait=45 "},
      {{"--wait", "4294967295"}, "wait=4294967295 "},
      {{"--wait=5", "--no-wait"}, "wait=0 "},
      {{"--no-wait", "--wait=5"}, "wait=5 "},
      {{"--wait"}, "error: option '--wait' needs a number of seconds"},
      {{"--wait="}, "error: option '--wait' needs a number of seconds"},
      {{"--wait=ten"}, "error: option '--wait' needs a number of seconds, not 'ten'"},
      {{"--wait=-1"}, "error: option '--wait' needs a number of seconds, not '-1'"},
      {{"--wait=+1"}, "error: option '--wait' needs a number of seconds, not '+1'"},
      {{"--wait=1s"}, "error: option '--wait' needs a number of seconds, not '1s'"},
      {{"--wait", "4294967296"},
       "error: option '--wait' needs a number of seconds, not '4294967296'"},
      {{"--wait", "-q"}, "error: option '--wait' needs a number of seconds, not '-q'"},
      {{"--no-wait=1"}, "error: unknown option '--no-wait=1'"},
      {{"-C"}, "error: option '-C' needs a directory"},
      {{"--directory"}, "error: option '--directory' needs a directory"},
      {{"--directory="}, "error: option '--directory' needs a directory"},
      {{"-s", "a.cfg", "--settings=b.cfg", "--settings", "c.cfg"}, "s=a.cfg s=b.cfg s=c.cfg "},
      {{"-qsa.cfg", "-s", "-q"}, "quiet s=a.cfg s=-q "},
      {{"-sa"}, "s=a "},
      {{"-s"}, "error: option '-s' needs a file"},
      {{"-s", ""}, "error: option '-s' needs a file"},
      {{"--settings"}, "error: option '--settings' needs a file"},
      {{"--settings="}, "error: option '--settings' needs a file"},
      {{"--setting=a"}, "error: unknown option '--setting=a'"},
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
    // EXPECT lets the later rows run after a mismatch, and the joined arguments tell which row
    // failed.
    EXPECT_EQ(Describe(ParseOptions(c.Arguments)), c.Expected) << shown;
  }
}

}  // namespace
}  // namespace parvel
