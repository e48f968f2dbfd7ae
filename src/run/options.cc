/*
 * Turns the argument list into a ParsedOptions in one pass from left to right. ParseOptions hands
 * each option to ApplyLong or ApplyShort, which write into the same RunOptions and return an error
 * text, empty for success; the first error ends the pass. What was set before an error stays in
 * Options, so a caller has to look at Error first. A repeated --wait or --color keeps the last
 * value, while directories and settings files add up in the order given.
 */
#include "run/options.h"

#include <charconv>

namespace parvel {

namespace {

constexpr std::string_view kDirectoryOption = "--directory";
constexpr std::string_view kWaitOption = "--wait";
constexpr std::string_view kColorOption = "--color";
constexpr std::string_view kSettingsOption = "--settings";

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

// Takes the seconds of --wait: decimal digits alone, no sign, no unit.
std::string TakeWaitSeconds(std::string_view value, RunOptions& options) {
  if (value.empty()) return "option '--wait' needs a number of seconds";
  unsigned seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // Accepts only a value that is a number from end to end: "10s" stops at the s, so `end` falls
  // short, and a number too large for unsigned comes back as an error instead of wrapping.
  // WaitSeconds is set after these tests, so a refused value leaves it as it was.
  if (value.front() < '0' || value.front() > '9' || error != std::errc() ||
      end != value.data() + value.size()) {
    return "option '--wait' needs a number of seconds, not " + Quoted(value);
  }
  options.WaitSeconds = seconds;
  return {};
}

// Takes the WHEN of --color=WHEN.
std::string TakeColourChoice(std::string_view value, RunOptions& options) {
  if (value == "auto") {
    options.Colours = ColourChoice::Auto;
  } else if (value == "always") {
    options.Colours = ColourChoice::Always;
  } else if (value == "never") {
    options.Colours = ColourChoice::Never;
  } else {
    std::string error = "option '--color' needs auto, always or never";
    // A bare "--color=" has no value to quote, so its error ends after the three choices.
    if (!value.empty()) error += ", not " + Quoted(value);
    return error;
  }
  return {};
}

// Applies a long option; returns the error text, or empty. `next` is the
// following argument, which `--directory DIR` and `--wait SECONDS` take
// (`*took_next`).
std::string ApplyLong(std::string_view argument, const std::string_view* next, bool* took_next,
                      RunOptions& options) {
  if (argument == "--help") {
    options.Help = true;
  } else if (argument == "--version") {
    options.Version = true;
  } else if (argument == "--quiet") {
    options.Quiet = true;
  } else if (argument == "--check") {
    options.Check = true;
  } else if (argument == "--strict") {
    options.Strict = true;
  } else if (argument == kColorOption) {
    // The value is optional, so it is only ever the one after "=".
    options.Colours = ColourChoice::Always;
  } else if (argument.substr(0, kColorOption.size() + 1) == "--color=") {
    // The compared prefix includes the "=", 7 + 1 = 8 characters, so "--colors" does not match
    // here and ends as an unknown option.
    return TakeColourChoice(argument.substr(kColorOption.size() + 1), options);
  } else if (argument == "--diff") {
    options.Diff = true;
  } else if (argument == "--no-wait") {
    options.WaitSeconds = 0;
  } else if (argument.substr(0, kWaitOption.size() + 1) == "--wait=") {
    return TakeWaitSeconds(argument.substr(kWaitOption.size() + 1), options);
  } else if (argument == kWaitOption) {
    if (next == nullptr) return "option '--wait' needs a number of seconds";
    *took_next = true;
    // The following argument is the value whatever it looks like: "--wait --quiet" reads "--quiet"
    // as the seconds and fails.
    return TakeWaitSeconds(*next, options);
  } else if (argument.substr(0, kDirectoryOption.size() + 1) == "--directory=") {
    std::string_view value = argument.substr(kDirectoryOption.size() + 1);
    if (value.empty()) return "option '--directory' needs a directory";
    options.Directories.emplace_back(value);
  } else if (argument == kDirectoryOption) {
    if (next == nullptr) return "option '--directory' needs a directory";
    options.Directories.emplace_back(*next);
    *took_next = true;
  } else if (argument.substr(0, kSettingsOption.size() + 1) == "--settings=") {
    std::string_view value = argument.substr(kSettingsOption.size() + 1);
    if (value.empty()) return "option '--settings' needs a file";
    options.SettingsFiles.emplace_back(value);
  } else if (argument == kSettingsOption) {
    if (next == nullptr || next->empty()) return "option '--settings' needs a file";
    options.SettingsFiles.emplace_back(*next);
    *took_next = true;
  } else {
    return "unknown option " + Quoted(argument);
  }
  return {};
}

// Applies a group of short options ("-qC", "-CDIR").
std::string ApplyShort(std::string_view argument, const std::string_view* next, bool* took_next,
                       RunOptions& options) {
  // Starts past the dash. A plain flag moves on to the next letter, but C and s take the rest of
  // the group as their value and return: "-qCDIR" sets Quiet and adds DIR, while "-Cq" adds a
  // directory named q.
  for (std::size_t at = 1; at < argument.size(); ++at) {
    switch (argument[at]) {
      case 'h':
        options.Help = true;
        break;
      case 'V':
        options.Version = true;
        break;
      case 'q':
        options.Quiet = true;
        break;
      case 'C':
        if (at + 1 < argument.size()) {
          options.Directories.emplace_back(argument.substr(at + 1));
        } else if (next != nullptr) {
          options.Directories.emplace_back(*next);
          *took_next = true;
        } else {
          return "option '-C' needs a directory";
        }
        return {};
      case 's':
        if (at + 1 < argument.size()) {
          options.SettingsFiles.emplace_back(argument.substr(at + 1));
        } else if (next != nullptr && !next->empty()) {
          options.SettingsFiles.emplace_back(*next);
          *took_next = true;
        } else {
          return "option '-s' needs a file";
        }
        return {};
      default:
        // Names the one letter that failed, not the group: "-qx" reports '-x'.
        return "unknown option " + Quoted(std::string("-") + argument[at]);
    }
  }
  return {};
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string_view>& arguments) {
  ParsedOptions parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size() && parsed.Error.empty(); ++i) {
    const std::string_view argument = arguments[i];
    // Null means that no argument follows, which an option with a value must tell apart from an
    // empty one.
    const std::string_view* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    bool took_next = false;
    // The size test catches an empty argument and a lone "-", and makes argument[1] below a valid
    // index. After "--" even "--help" is refused here.
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      // The run reads no arguments of its own.
      parsed.Error = "unexpected argument " + Quoted(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument[1] == '-') {
      parsed.Error = ApplyLong(argument, next, &took_next, parsed.Options);
    } else {
      parsed.Error = ApplyShort(argument, next, &took_next, parsed.Options);
    }
    // Steps over a value already taken, which would otherwise be parsed as an argument of its own.
    if (took_next) ++i;
  }
  return parsed;
}

}  // namespace parvel
