/*
 * Checks which bytes AppendVisibleBytes lets through and which it turns into a backslash and three
 * octal digits. A table pairs each text with its expected form under UTF-8 and under another
 * codeset, and Visible runs the call for both. The cases sit in pairs around the limits of valid
 * UTF-8, so that a bound moved by one fails a case. A last test cuts a character short by the
 * length of its view alone.
 */
#include "host/visible_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

// What AppendVisibleBytes adds after the text already there.
std::string Visible(std::string_view text, bool utf8) {
  // The text starts out with five bytes, which substr(5) takes off again; a call that replaced the
  // text instead of appending would lose the start of its result here, or throw if fewer than five
  // bytes were left.
  std::string out = "kept ";
  AppendVisibleBytes(text, utf8, &out);
  return out.substr(5);
}

// Each case is judged in both codesets: a control is escaped in either, a
// UTF-8 character passes only where the locale is UTF-8.
TEST(VisibleBytes, EscapesWhatTheConsoleWouldNotShowAsACharacter) {
  // InUtf8 and Elsewhere differ only where the text holds a valid UTF-8 character that is no
  // control.
  struct Case {
    std::string_view Name;
    std::string_view Text;
    std::string_view InUtf8;
    std::string_view Elsewhere;
  };
  using namespace std::string_view_literals;
  // The escapes are octal while the inputs are hex: ESC is 0x1b, which is 27, or 033. A broken
  // sequence is escaped byte by byte, and an ASCII byte after it is still judged by itself, so
  // "\xc3z" gives "\\303z". The NUL case needs the sv suffix, since a view made from a plain
  // literal would end at the NUL and hold just "a".
  const Case cases[] = {
      {"printable ASCII, the backslash too", "C:\\RA\\FILES\\ ~!", "C:\\RA\\FILES\\ ~!",
       "C:\\RA\\FILES\\ ~!"},
      {"ESC of a title sequence", "a\x1b]0;x\x07z", "a\\033]0;x\\007z", "a\\033]0;x\\007z"},
      {"CR and LF inside a text", "a\rb\nc", "a\\015b\\012c", "a\\015b\\012c"},
      {"NUL", "a\0b"sv, "a\\000b", "a\\000b"},
      {"the byte below space", "\x1f", "\\037", "\\037"},
      {"DEL", "\x7f", "\\177", "\\177"},
      {"a raw CSI", "\x9b", "\\233", "\\233"},
      {"C1 controls in UTF-8, first and last", "\xc2\x80\xc2\x9b\xc2\x9f",
       "\\302\\200\\302\\233\\302\\237", "\\302\\200\\302\\233\\302\\237"},
      {"the first character past C1", "\xc2\xa0", "\xc2\xa0", "\\302\\240"},
      {"letters of two, three and four bytes", "\xc3\xa9\xe2\x95\x90\xf0\x9f\x99\x82",
       "\xc3\xa9\xe2\x95\x90\xf0\x9f\x99\x82", "\\303\\251\\342\\225\\220\\360\\237\\231\\202"},
      {"the first characters of three and four bytes past their overlong forms",
       "\xe0\xa0\x80\xf0\x90\x80\x80", "\xe0\xa0\x80\xf0\x90\x80\x80",
       "\\340\\240\\200\\360\\220\\200\\200"},
      {"continuation bytes at the ends of their range", "\xe2\x80\x80\xe2\xbf\xbf",
       "\xe2\x80\x80\xe2\xbf\xbf", "\\342\\200\\200\\342\\277\\277"},
      {"no continuation just outside that range", "\xc3\x7f\xc3\xc0\xe2\x80\x7f\xe2\x80\xc0",
       "\\303\\177\\303\\300\\342\\200\\177\\342\\200\\300",
       "\\303\\177\\303\\300\\342\\200\\177\\342\\200\\300"},
      {"a lone continuation byte", "a\xa9z", "a\\251z", "a\\251z"},
      {"a sequence cut by an ASCII byte", "\xc3z", "\\303z", "\\303z"},
      {"a three-byte sequence cut by the end", "ab\xe2\x95", "ab\\342\\225", "ab\\342\\225"},
      {"a four-byte one cut by the end", "\xf0\x9f\x99", "\\360\\237\\231", "\\360\\237\\231"},
      {"overlong forms of a slash, DEL and NUL", "\xc0\xaf\xc1\xbf\xe0\x80\x80",
       "\\300\\257\\301\\277\\340\\200\\200", "\\300\\257\\301\\277\\340\\200\\200"},
      {"the last characters of two and three bytes", "\xdf\xbf\xef\xbf\xbd", "\xdf\xbf\xef\xbf\xbd",
       "\\337\\277\\357\\277\\275"},
      {"an overlong form of three bytes", "\xe0\x9f\xbf", "\\340\\237\\277", "\\340\\237\\277"},
      {"a surrogate", "\xed\xa0\x80", "\\355\\240\\200", "\\355\\240\\200"},
      {"the last character before the surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf",
       "\\355\\237\\277"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\364\\220\\200\\200", "\\364\\220\\200\\200"},
      {"U+10FFFF itself", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", "\\364\\217\\277\\277"},
      {"an overlong form of four bytes", "\xf0\x8f\xbf\xbf", "\\360\\217\\277\\277",
       "\\360\\217\\277\\277"},
      {"no lead byte beyond F4", "\xf5\x80\x80\x80", "\\365\\200\\200\\200",
       "\\365\\200\\200\\200"},
      {"a byte that no UTF-8 holds", "\xff", "\\377", "\\377"},
  };
  // The name goes into the message because the bytes alone would not tell which rule failed.
  for (const Case& c : cases) {
    EXPECT_EQ(Visible(c.Text, true), c.InUtf8) << c.Name;
    EXPECT_EQ(Visible(c.Text, false), c.Elsewhere) << c.Name;
  }
}

// A character is judged by the bytes of the text alone, never by what
// follows them in memory.
TEST(VisibleBytes, ReadsNothingBeyondTheText) {
  // The two-byte view is followed in memory by 0x90, the very byte that completes the character.
  // Code that read past the view's end would let the text through instead of giving "\\342\\225".
  const std::string_view whole = "\xe2\x95\x90";
  EXPECT_EQ(Visible(whole.substr(0, 2), true), "\\342\\225");
  // The same bytes at full length pass unchanged, so it is the length that decides above.
  EXPECT_EQ(Visible(whole, true), whole);
}

}  // namespace
}  // namespace parvel
