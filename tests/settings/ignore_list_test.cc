#include "settings/ignore_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace parvel {
namespace {

IgnoreNameList ListOf(std::initializer_list<std::string> names) {
  IgnoreNameList list;
  for (const std::string& name : names) InsertIgnored(list, name);
  return list;
}

TEST(IgnoreList, KeepsByteOrderWithoutDuplicates) {
  IgnoreNameList list = ListOf({"B", "A\x90", "AB", "A", "AB", "", "A "});
  // Unsigned bytes: 0x90 sorts after every ASCII letter; a prefix comes first;
  // the empty name and the second "AB" add nothing.
  EXPECT_EQ(std::vector<std::string>(list.Names.begin(), list.Names.end()),
            (std::vector<std::string>{"A", "A ", "AB", "A\x90", "B"}));
}

TEST(IgnoreList, EmptyListIgnoresNothing) {
  EXPECT_FALSE(IsIgnored(IgnoreNameList{}, "JOHN"));
  EXPECT_FALSE(IsIgnored(IgnoreNameList{}, ""));
}

TEST(IgnoreList, MatchesOnlyTheWholeUpperCasedName) {
  // Padded past ten entries as well, so both searches are asked.
  for (int filler : {0, 20}) {
    IgnoreNameList list = ListOf({"JOHN SMITH", "\x82T\x82"});
    for (int k = 0; k < filler; ++k) InsertIgnored(list, std::to_string(k) + "Q");
    SCOPED_TRACE(list.Names.size());
    EXPECT_TRUE(IsIgnored(list, "JOHN SMITH"));
    EXPECT_TRUE(IsIgnored(list, "john smith"));
    EXPECT_TRUE(IsIgnored(list, "John Smith"));
    EXPECT_TRUE(IsIgnored(list, "\x82t\x82"));
    EXPECT_FALSE(IsIgnored(list, "JOHN SMITH "));
    EXPECT_FALSE(IsIgnored(list, "JOHN  SMITH"));
    EXPECT_FALSE(IsIgnored(list, "JOHN"));
    EXPECT_FALSE(IsIgnored(list, "JOHN SMITHS"));
    // Accented letters are never case-folded: 0x82 and 0x90 stay different.
    EXPECT_FALSE(IsIgnored(list, "\x90T\x90"));
  }
}

TEST(IgnoreList, ProbeIsNotChanged) {
  IgnoreNameList list = ListOf({"ANN"});
  std::string name = "ann";
  EXPECT_TRUE(IsIgnored(list, name));
  EXPECT_EQ(name, "ann");
}

// Names of 1 to 6 bytes over digits, capitals, a space and upper-half bytes,
// never a lower-case letter (entries are stored upper-cased).
std::string RandomName(std::mt19937& random) {
  static const std::string alphabet = " 09AMZ\x7F\x80\x9A\xE1\xFF";
  std::string name(1 + random() % 6, ' ');
  for (char& c : name) c = alphabet[random() % alphabet.size()];
  return name;
}

// Every size from 1 to several hundred: every entry is found, the first and
// the last included, and texts before the first, after the last, between
// neighbours, prefixes and extensions are not.
TEST(IgnoreList, FindsEveryEntryAndNoOtherAtEverySize) {
  std::mt19937 random(7);
  for (std::size_t size : {1, 2, 9, 10, 11, 12, 13, 16, 17, 31, 64, 100, 257, 500}) {
    std::set<std::string> wanted;
    while (wanted.size() < size) wanted.insert(RandomName(random));
    std::vector<std::string> shuffled(wanted.begin(), wanted.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    IgnoreNameList list;
    for (const std::string& name : shuffled) InsertIgnored(list, name);
    ASSERT_EQ(std::vector<std::string>(list.Names.begin(), list.Names.end()),
              std::vector<std::string>(wanted.begin(), wanted.end()))
        << size;

    std::vector<std::string> others = {"", std::string(1, '\x1F'), "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"};
    for (const std::string& entry : wanted) {
      EXPECT_TRUE(IsIgnored(list, entry)) << size << " [" << entry << "]";
      for (char tail : {'\x01', '\xFF'}) {
        std::string longer = entry;
        longer.push_back(tail);
        others.push_back(longer);
      }
      std::string shorter = entry;
      shorter.pop_back();
      others.push_back(shorter);
      std::string lower = entry;
      lower.back() = static_cast<char>(lower.back() - 1);
      others.push_back(lower);
    }
    for (const std::string& other : others) {
      if (wanted.count(other) == 0) {
        EXPECT_FALSE(IsIgnored(list, other)) << size << " [" << other << "]";
      }
    }
  }
}

}  // namespace
}  // namespace parvel
