#include "lists/template_expansion.h"

#include <cstdint>
#include <vector>

#include "bbs/area_selection.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/notice.h"
#include "core/number_text.h"
#include "core/run_end.h"
#include "core/text_file.h"
#include "core/text_ops.h"
#include "core/utf8_text.h"
#include "settings/utf8_text_note.h"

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

const ListTotals& ChosenTotals(const ListingCursor& cursor, ListKind kind, TemplateScope scope) {
  return scope == TemplateScope::Run ? cursor.RunTotals[Index(kind)]
                                     : cursor.AreaTotals[Index(kind)];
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

std::string AreaNameValue(const BbsData& bbs, const AreaCursor& area) {
  if (!area.CurrentAreaEntry || *area.CurrentAreaEntry >= bbs.AreaList.size()) return {};
  return AreaName(AreaRecordOf(bbs.AreaList[*area.CurrentAreaEntry]));
}

std::string GroupNameValue(const BbsData& bbs, const AreaCursor& area) {
  // The name shown is that of the group last taken; it is shown only while
  // the area record in hand really has a group.
  if (!GroupOf(bbs.GroupList, area.CurrentArea)) return {};
  if (!area.CurrentGroup || *area.CurrentGroup >= bbs.GroupList.size()) return {};
  return GroupName(bbs.GroupList[*area.CurrentGroup]);
}

// The text that replaces "@", `letter` and the width digits.
std::string Replacement(const ListingInput& input, const ListingCursor& cursor, char letter,
                        std::string_view digits, ListKind kind, TemplateScope scope) {
  const std::uint8_t width = WidthOf(digits);
  const BbsData& bbs = input.Bbs;
  const AreaCursor& area = cursor.Area;
  switch (letter) {
    case '#':
      return NumberValue(area.CurrentAreaNumber, width);
    case '$':
      return NumberValue(AreaGroup(area.CurrentArea), width);
    case 'A':
      return TextValue(AreaNameValue(bbs, area), width);
    case 'B':
      return TextValue(BbsName(bbs.BbsConfig), width);
    case 'D':
      return TextValue(std::string(input.TodayText), width);
    case 'F':
      return NumberValue(ChosenTotals(cursor, kind, scope).Files, width);
    case 'G':
      return TextValue(GroupNameValue(bbs, area), width);
    case 'K':
      return NumberValue(Kilobytes(ChosenTotals(cursor, kind, scope).Bytes), width);
    case 'L':
      return TextValue(kind == ListKind::AllFiles ? input.Settings.ListText : input.Settings.NewText, width);
    case 'N':
      return NumberValue(kind == ListKind::AllFiles
                             ? static_cast<std::int64_t>(bbs.AreaList.size())
                             : cursor.NewAreaCount,
                         width);
    case 'S':
      return TextValue(SysopName(bbs.BbsConfig), width);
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

void ExpandTemplate(const ListingInput& input, const ListingCursor& cursor, std::string& line,
                    ListKind kind, TemplateScope scope) {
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
    const std::string value = Replacement(input, cursor, letter, digits, kind, scope);
    const std::size_t code_length = digits_end - i;
    Splice(line, i, code_length, value);
    Splice(working, i, code_length, value);
  }
}

namespace {

// Opens the template `name`; null when it is passed over.
std::unique_ptr<TextFile> OpenTemplate(Host& host, const ListingInput& input,
                                       std::string_view name) {
  const std::string path = TemplatePath(input.Settings.Source, name);
  OpenedText opened = OpenTextFile(host, path, input.Settings.Charset);
  if (!opened.File) {
    PassOverUnopened(host, opened.Error, opened.Failure, path, "the template is passed over",
                     "OpenTemplate");
  }
  return std::move(opened.File);
}

// The observers that hear a run template's lines, and where it stands.
struct TemplateObservers {
  const std::vector<ListingObserver*>& Observers;
  RunTemplatePlace Place;
};

// Copies the lines of `file`, from where it stands to its end; `observers`
// (where given) hear each as the all-files list has it.
void CopyLines(Host& host, const ListingInput& input, const ListingCursor& cursor,
               std::string_view name, TextFile& file, std::initializer_list<TemplateTarget> targets,
               TemplateScope scope, const TemplateObservers* observers = nullptr) {
  std::string line;
  std::string expanded;
  int error = 0;
  // The first line of UTF-8 text that reads as CP437 is worth a warning;
  // the area templates are read for every area, and the host gives the
  // same warning once.
  bool note_utf8 = NotesUtf8Text(input.Settings);
  for (std::size_t number = 1; !file.AtEnd(&error); ++number) {
    CheckOk(file.ReadLine(&line), file, "ReadTemplate");
    if (note_utf8 && HoldsMultiByteUtf8(line)) {
      host.Warn(NoticeText({TemplatePath(input.Settings.Source, name),
                            static_cast<std::uint32_t>(number), Utf8TextNote("the line")}));
      note_utf8 = false;
    }
    for (const TemplateTarget& target : targets) {
      expanded = line;
      ExpandTemplate(input, cursor, expanded, target.Kind, scope);
      CheckOk(target.List.WriteLine(expanded), target.List, "WriteList");
    }
    if (observers != nullptr && !observers->Observers.empty()) {
      expanded = line;
      ExpandTemplate(input, cursor, expanded, ListKind::AllFiles, scope);
      const RunTemplateLine heard{observers->Place == RunTemplatePlace::Footer, name,
                                  static_cast<std::uint32_t>(number), expanded};
      for (ListingObserver* observer : observers->Observers) observer->AddRunTemplateLine(heard);
    }
  }
  CheckOk(error, file, "ReadTemplate");
}

}  // namespace

void CopyTemplate(Host& host, const ListingInput& input, const ListingCursor& cursor,
                  std::string_view name, std::initializer_list<TemplateTarget> targets,
                  TemplateScope scope) {
  std::unique_ptr<TextFile> file = OpenTemplate(host, input, name);
  if (!file) return;
  CopyLines(host, input, cursor, name, *file, targets, scope);
  CheckOk(file->Close(), *file, "CloseTemplate");
}

void CopyAreaTemplate(Host& host, const ListingInput& input, const ListingCursor& cursor,
                      HeldTemplate& held, std::initializer_list<TemplateTarget> targets) {
  if (!held.LookedUp) {
    held.LookedUp = true;
    held.File = OpenTemplate(host, input, held.Name);
  } else if (held.File) {
    CheckOk(held.File->Rewind(), *held.File, "ReadTemplate");
  }
  if (held.File)
    CopyLines(host, input, cursor, held.Name, *held.File, targets, TemplateScope::Area);
}

void CloseAreaTemplates(AreaTemplates& templates) {
  for (HeldTemplate* held : {&templates.Header, &templates.Footer}) {
    if (!held->File) continue;
    std::unique_ptr<TextFile> file = std::move(held->File);
    CheckOk(file->Close(), *file, "CloseTemplate");
  }
}

void CopyRunTemplate(Host& host, const ListingInput& input, const ListingCursor& cursor,
                     OutputSet& outputs, std::string_view name, RunTemplatePlace place,
                     std::size_t view) {
  std::unique_ptr<TextFile> file = OpenTemplate(host, input, name);
  if (!file) return;
  const ViewLists& lists = outputs.Views[view];
  const TemplateObservers observers{lists.Observers, place};
  CopyLines(host, input, cursor, name, *file,
            {{*lists.AllFilesList, ListKind::AllFiles}, {*lists.NewFilesList, ListKind::NewFiles}},
            TemplateScope::Run, &observers);
  CheckOk(file->Close(), *file, "CloseTemplate");
}

}  // namespace parvel
