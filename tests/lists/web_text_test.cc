// BBS texts as the web page and the JSON outputs write them.
#include "lists/web_text.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

TEST(WebText, HtmlTextCannotBeMarkup) {
  struct Case {
    std::string Cp437;
    std::string Html;
  };
  const Case cases[] = {
      {"<script>a & 'b' \"c\"</script>",
       "&lt;script&gt;a &amp; &#39;b&#39; &quot;c&quot;&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},  // byte 0 as U+FFFD
      {"\r\n\x01\x1B\x7F", "\xE2\x99\xAA\xE2\x97\x99\xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82"},
      {"\x80\xC4\xE1\xFF", "\xC3\x87\xE2\x94\x80\xC3\x9F\xC2\xA0"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendHtmlText(c.Cp437, out);
    EXPECT_EQ(out, c.Html) << c.Cp437;
  }
}

TEST(WebText, JsonStringsEndOnlyWhereTheyShould) {
  struct Case {
    std::string Cp437;
    std::string Json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      // CR, LF and byte 0 as the page shows them: no JSON escape, nothing
      // a reader of lines would take for a line's end.
      {std::string("\r\n\0", 3), "\"\xE2\x99\xAA\xE2\x97\x99\xEF\xBF\xBD\""},
      {"</script><!--&", "\"\\u003c/script\\u003e\\u003c!--\\u0026\""},
      {"\x01\x1F\x7F\x80\xFF", "\"\xE2\x98\xBA\xE2\x96\xBC\xE2\x8C\x82\xC3\x87\xC2\xA0\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(c.Cp437, out);
    EXPECT_EQ(out, c.Json) << c.Cp437;
  }
}

}  // namespace
}  // namespace parvel
