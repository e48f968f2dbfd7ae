/*
 * Computes SHA-1 digests and builds name-based UUIDs from them. Sha1 runs Compress over each whole
 * 64-byte block in the caller's own bytes, then over one or two padded blocks in a local buffer,
 * with the five state words carrying the result from block to block. NameUuid hashes the namespace
 * bytes followed by the name and keeps the first 16 of the 20 digest bytes.
 */
#include "core/sha1.h"

#include <string>

namespace parvel {

namespace {

std::uint32_t RotateLeft(std::uint32_t value, int bits) {
  // `bits` must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
  // value.
  return (value << bits) | (value >> (32 - bits));
}

void Compress(std::uint32_t (&state)[5], const std::uint8_t* block) {
  std::uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    // Words are read high byte first whatever the machine's byte order. The casts keep a byte of
    // 0x80 or more from being shifted into the sign bit of an int.
    w[t] = static_cast<std::uint32_t>(block[4 * t]) << 24 |
           static_cast<std::uint32_t>(block[4 * t + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * t + 2]) << 8 | block[4 * t + 3];
  }
  for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int t = 0; t < 80; ++t) {
    std::uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t next = RotateLeft(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

Sha1Digest Sha1(std::string_view bytes) {
  std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::size_t at = 0;
  for (; at + 64 <= bytes.size(); at += 64) {
    Compress(state, reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
  }
  // The last bytes, a one bit, zeros, and the length in bits: one block or two.
  std::uint8_t tail[128] = {};
  const std::size_t left = (bytes.size() - at) & 63u;  // under a block
  for (std::size_t i = 0; i < left; ++i) tail[i] = static_cast<std::uint8_t>(bytes[at + i]);
  tail[left] = 0x80;
  // The 0x80 byte and the eight length bytes need nine places: 55 bytes left over just fill one
  // block, while 56 push the length into a second.
  const std::size_t tail_size = left < 56 ? 64 : 128;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) {
    tail[tail_size - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  Compress(state, tail);
  if (tail_size == 128) Compress(state, tail + 64);
  Sha1Digest digest;
  for (int i = 0; i < 20; ++i) {
    // High byte first again: byte 5 is state[1] >> 16.
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  }
  return digest;
}

Uuid NameUuid(const Uuid& name_space, std::string_view name) {
  std::string input(name_space.begin(), name_space.end());
  input.append(name);
  const Sha1Digest digest = Sha1(input);
  Uuid uuid;
  for (int i = 0; i < 16; ++i) uuid[i] = digest[i];
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // the RFC's variant
  return uuid;
}

void AppendUuidText(const Uuid& uuid, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[uuid[i] >> 4]);
    out.push_back(kHex[uuid[i] & 0x0F]);
  }
}

}  // namespace parvel
