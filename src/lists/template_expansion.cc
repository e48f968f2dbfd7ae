#include "lists/template_expansion.h"

#include <cstdint>

#include "bbs/area_selection.h"
#include "bbs/number_text.h"
#include "host/text_file.h"
#include "run/fatal_stop.h"
#include "settings/text_ops.h"

namespace parvel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The width of a digit run: its value modulo 256, where a value beyond the
// 32-bit signed range gives no width at all. Leading zeros add nothing, so a
// run of any length is read without overflow.
std::uint8_t WidthOf(std::string_view digits) {
  constexpr std::uint64_t kLargest = 2147483647;
  std::uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kLargest) return 0;
  }
  return static_cast<std::uint8_t>(value % 256);
}

const ListTotals& ChosenTotals(const RunState& state, ListKind kind, TemplateScope scope) {
  return scope == TemplateScope::Run ? state.RunTotals[Index(kind)]
                                     : state.AreaTotals[Index(kind)];
}

std::string NumberValue(std::int64_t n, std::uint8_t width) {
  std::string text = NumberText(n);
  RightJustify(text, width);
  return text;
}

std::string TextValue(std::string text, std::uint8_t width) {
  PadRight(text, width);
  return text;
}

std::string AreaNameValue(const RunState& state) {
  if (!state.CurrentAreaEntry || *state.CurrentAreaEntry >= state.AreaList.size()) return {};
  return AreaName(state.AreaList[*state.CurrentAreaEntry].record);
}

std::string GroupNameValue(const RunState& state) {
  // The name shown is that of the group last taken; it is shown only while
  // the area record in hand really has a group.
  if (!GroupOf(state, state.CurrentArea)) return {};
  if (!state.CurrentGroup || *state.CurrentGroup >= state.GroupList.size()) return {};
  return GroupName(state.GroupList[*state.CurrentGroup]);
}

// The text that replaces "@", `letter` and the width digits.
std::string Replacement(const RunState& state, char letter, std::string_view digits,
                        ListKind kind, TemplateScope scope) {
  const std::uint8_t width = WidthOf(digits);
  switch (letter) {
    case '#':
      return NumberValue(state.CurrentAreaNumber, width);
    case '$':
      return NumberValue(AreaGroup(state.CurrentArea), width);
    case 'A':
      return TextValue(AreaNameValue(state), width);
    case 'B':
      return TextValue(BbsName(state.BbsConfig), width);
    case 'D':
      return TextValue(state.TodayText, width);
    case 'F':
      return NumberValue(ChosenTotals(state, kind, scope).Files, width);
    case 'G':
      return TextValue(GroupNameValue(state), width);
    case 'K':
      return NumberValue(Kilobytes(ChosenTotals(state, kind, scope).Bytes), width);
    case 'L':
      return TextValue(kind == ListKind::AllFiles ? state.ListText : state.NewText, width);
    case 'N':
      return NumberValue(kind == ListKind::AllFiles
                             ? static_cast<std::int64_t>(state.AreaList.size())
                             : state.NewAreaCount,
                         width);
    case 'S':
      return TextValue(SysopName(state.BbsConfig), width);
    default:
      // No code: the "@" and the character vanish, the digits stay as written.
      return std::string(digits);
  }
}

void Splice(std::string& text, std::size_t at, std::size_t count, std::string_view insert) {
  text.replace(at, count, insert);
  if (text.size() > kLineMax) text.resize(kLineMax);
}

}  // namespace

void ExpandTemplate(const RunState& state, std::string& line, ListKind kind, TemplateScope scope) {
  if (line.size() > kLineMax) line.resize(kLineMax);
  // Codes are found in an upper-cased copy that takes every replacement as
  // the line does; so a letter of the template counts in either case, but
  // one brought in by a replacement only when it is upper case.
  std::string working = line;
  UpperCase(working);
  // From the end to the start: whatever a replacement inserts lies to the
  // right of the scan and is never taken for a code itself.
  for (std::size_t i = line.size(); i-- > 0;) {
    if (working[i] != '@') continue;
    if (i + 1 == line.size()) {
      line.erase(i, 1);
      working.erase(i, 1);
      continue;
    }
    const char letter = working[i + 1];
    std::size_t digits_end = i + 2;
    while (digits_end < line.size() && IsDigit(line[digits_end])) ++digits_end;
    const std::string_view digits = std::string_view(line).substr(i + 2, digits_end - (i + 2));
    const std::string value = Replacement(state, letter, digits, kind, scope);
    const std::size_t code_length = digits_end - i;
    Splice(line, i, code_length, value);
    Splice(working, i, code_length, value);
  }
}

void CopyTemplate(RunState& state, std::string_view name, ListFile& list, ListKind kind,
                  TemplateScope scope) {
  OpenedText opened = OpenTextFile(state.host, name);
  if (!opened.file) return;  // every template is optional
  TextFile& file = *opened.file;
  std::string line;
  int error = 0;
  while (!file.AtEnd(&error)) {
    CheckOk(state, file.ReadLine(&line), "ReadTemplate");
    ExpandTemplate(state, line, kind, scope);
    CheckOk(state, list.WriteLine(line), "WriteList");
  }
  CheckOk(state, error, "ReadTemplate");
  CheckOk(state, file.Close(), "CloseTemplate");
}

void CopyRunTemplate(RunState& state, std::string_view name) {
  OpenedText opened = OpenTextFile(state.host, name);
  if (!opened.file) return;
  TextFile& file = *opened.file;
  std::string all_line;
  std::string new_line;
  int error = 0;
  while (!file.AtEnd(&error)) {
    CheckOk(state, file.ReadLine(&all_line), "ReadTemplate");
    new_line = all_line;
    ExpandTemplate(state, all_line, ListKind::AllFiles, TemplateScope::Run);
    ExpandTemplate(state, new_line, ListKind::NewFiles, TemplateScope::Run);
    CheckOk(state, state.AllFilesList->WriteLine(all_line), "WriteList");
    CheckOk(state, state.NewFilesList->WriteLine(new_line), "WriteList");
  }
  CheckOk(state, error, "ReadTemplate");
  CheckOk(state, file.Close(), "CloseTemplate");
}

}  // namespace parvel
