// SHA-1 against the test vectors of RFC 3174, and the name-based UUID
// against the version-5 example of RFC 9562.
#include "core/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

std::string Hex(const Sha1Digest& digest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(text);
  return out;
}

TEST(Sha1Test, TheVectorsOfRfc3174) {
  const struct {
    std::string Input;
    const char* Digest;
  } cases[] = {
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
      {Repeated("0123456701234567012345670123456701234567012345670123456701234567", 10),
       "DEA356A2CDDD90C7A7ECEDC5EBB563934F460452"},
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      // 55 and 56 bytes: the length fits the last block, or needs one more.
      {std::string(55, 'a'), "C1C8BBDC22796E28C0E15163D20899B65621D65A"},
      {std::string(56, 'a'), "C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Sha1(c.Input)), c.Digest) << c.Input.size();
}

TEST(Sha1Test, TheNameUuidOfRfc9562) {
  // The DNS name space, 6ba7b810-9dad-11d1-80b4-00c04fd430c8.
  const Uuid dns = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                    0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  std::string text;
  AppendUuidText(NameUuid(dns, "www.example.com"), text);
  EXPECT_EQ(text, "2ed6657d-e927-568b-95e1-2665a8aea6a2");
}

}  // namespace
}  // namespace parvel
