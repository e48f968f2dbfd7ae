// BBS texts as the web page and the JSON outputs write them.
#include "lists/web_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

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

// Every byte, many times over, in exactly the room the escapers ask for
// (a sanitized build finds any byte put past it), the same as the byte's
// own form as often: the runs of plain bytes and the escaped bytes
// between them follow each other without a byte lost or doubled.
TEST(WebText, EveryByteFitsTheRoomItIsGivenAndComesOutWhole) {
  constexpr std::size_t kCopies = 37;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    for (const std::string& text :
         {std::string(kCopies, c), "ab" + std::string(kCopies, c) + "cd"}) {
      std::string html_one, json_one;
      AppendHtmlText(std::string(1, c), html_one);
      AppendJsonString(std::string(1, c), json_one);
      json_one = json_one.substr(1, json_one.size() - 2);
      std::string html_whole, json_whole;
      for (std::size_t i = 0; i < kCopies; ++i) {
        html_whole += html_one;
        json_whole += json_one;
      }
      if (text.size() > kCopies) {
        html_whole = "ab" + html_whole + "cd";
        json_whole = "ab" + json_whole + "cd";
      }
      const auto html_room = std::make_unique<char[]>(HtmlTextMost(text.size()));
      const char* html_end = PutHtmlText(text, html_room.get());
      EXPECT_EQ(std::string_view(html_room.get(), html_end - html_room.get()), html_whole) << byte;
      const auto json_room = std::make_unique<char[]>(JsonStringMost(text.size()));
      const char* json_end = PutJsonString(text, json_room.get());
      EXPECT_EQ(std::string_view(json_room.get(), json_end - json_room.get()),
                "\"" + json_whole + "\"")
          << byte;
    }
  }
}

}  // namespace
}  // namespace parvel
