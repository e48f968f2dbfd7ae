#include "lists/site_link.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

// What is put in is UTF-8 of its CP437 characters, every byte but the
// unreserved ones percent-encoded, so that no name can end the address or
// add a part to it; the pattern stays as written.
TEST(SiteLink, FieldsArePutInPercentEncoded) {
  const struct {
    std::string Pattern;
    std::string Area;
    std::string Name;
    std::string Link;
  } cases[] = {
      {"https://Files.Example/{number}/{area}/{name}", "Utilities", "TOOL.ZIP",
       "https://Files.Example/7/Utilities/TOOL.ZIP"},
      {"/get?a={area}&f={name}", "Games & Fun", "A B+C.ZIP",
       "/get?a=Games%20%26%20Fun&f=A%20B%2BC.ZIP"},
      // CP437 0x81 is u with diaeresis, 0x01 the smiling face; / ? # % " ' < > are the name's.
      {"{name}", "", "\x81\x01/?#%\"'<>", "%C3%BC%E2%98%BA%2F%3F%23%25%22%27%3C%3E"},
      {"{name}", "", "-._~", "-._~"},
      // A field twice; a brace that opens no field stays.
      {"{name}{name}{nam}{", "", "X", "XX{nam}{"},
      {"Plain", "A", "N", "Plain"},
      {"", "A", "N", ""},
  };
  for (const auto& c : cases) {
    std::string link;
    AppendFileLink(c.Pattern, 7, c.Area, c.Name, link);
    EXPECT_EQ(link, c.Link) << c.Pattern << " " << c.Name;
  }
}

}  // namespace
}  // namespace parvel
