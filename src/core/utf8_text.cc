#include "core/utf8_text.h"

#include <array>
#include <cstring>

#include "core/byte_scan.h"
#include "host/cp437_unicode.h"
#include "host/short_copy.h"

namespace parvel {

namespace {

// Printable ASCII, the same in CP437 and UTF-8.
constexpr unsigned char kFirstPlain = 32;
constexpr unsigned char kLastPlain = 126;

// The bytes a run of the conversion copies as they are: printable ASCII,
// and the CR and LF between lines, so that a block of lines of ASCII is
// one run. (Byte 0 stays itself too, by the table: it is rare.)
constexpr bool InRun(unsigned char byte) {
  return (byte >= kFirstPlain && byte <= kLastPlain) || byte == '\r' || byte == '\n';
}

// The UTF-8 bytes of each CP437 byte as the lists write it, in the first
// three of four and their count in the last. ASCII, the bytes that end a
// line or a text among it, stays as it is.
using Utf8Code = std::array<char, 4>;

std::array<Utf8Code, 256> MakeUtf8Codes() {
  std::array<Utf8Code, 256> codes{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    const bool kept = byte == 0 || InRun(static_cast<unsigned char>(byte));
    std::string utf8;
    AppendUtf8(kept ? byte : UnicodeOfCp437(static_cast<unsigned char>(byte)), utf8);
    std::memcpy(codes[byte].data(), utf8.data(), utf8.size());
    codes[byte][3] = static_cast<char>(utf8.size());
  }
  return codes;
}

const std::array<Utf8Code, 256>& Utf8Codes() {
  static const std::array<Utf8Code, 256> codes = MakeUtf8Codes();
  return codes;
}

// The length of the run at `bytes`, sixteen bytes at a step.
std::size_t KeptRun(const unsigned char* bytes, std::size_t size) {
#if defined(__SSE2__)
  if (size >= 16) {
    // Compared as signed bytes, every byte of the upper half lies below 32.
    const __m128i floor = _mm_set1_epi8(kFirstPlain);
    const __m128i ceiling = _mm_set1_epi8(kLastPlain);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    auto changed = [&](std::size_t at) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      const __m128i outside =
          _mm_or_si128(_mm_cmplt_epi8(block, floor), _mm_cmpgt_epi8(block, ceiling));
      const __m128i line_end = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(line_end, outside)));
    };
    return FirstMarkedInBlocks(size, changed);
  }
#endif
  std::size_t i = 0;
  while (i < size && InRun(bytes[i])) ++i;
  return i;
}

}  // namespace

char* PutUtf8OfCp437(std::string_view cp437, char* out) {
  const auto& codes = Utf8Codes();
  const auto* at = reinterpret_cast<const unsigned char*>(cp437.data());
  const auto* const end = at + cp437.size();
  while (at < end) {
    // Printable ASCII and its line ends, most of any list, are copied a
    // run at a time.
    const std::size_t run = KeptRun(at, static_cast<std::size_t>(end - at));
    if (run > 64) {
      std::memcpy(out, at, run);
    } else {
      CopyShortBytes(out, reinterpret_cast<const char*>(at), run);
    }
    out += run;
    at += run;
    // Then every byte up to the next kept one from the table.
    for (; at < end && !InRun(*at); ++at) {
      const Utf8Code& code = codes[*at];
      std::memcpy(out, code.data(), 4);
      out += code[3];
    }
  }
  return out;
}

void AppendUtf8OfCp437(std::string_view cp437, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * cp437.size() + 1);
  const char* const end = PutUtf8OfCp437(cp437, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void Utf8Check::Take(unsigned char byte) {
  if (!valid_) return;
  if (remaining_ > 0) {
    if (byte < low_ || byte > high_) {
      valid_ = false;
      return;
    }
    --remaining_;
    low_ = 0x80;
    high_ = 0xBF;
    return;
  }
  if (byte < 0x80) return;
  // The lead byte decides the length and the range of the first
  // continuation byte, which rules out overlong forms, surrogates and
  // characters beyond U+10FFFF.
  if (byte >= 0xC2 && byte <= 0xDF) {
    remaining_ = 1;
  } else if (byte == 0xE0) {
    remaining_ = 2;
    low_ = 0xA0;
  } else if (byte == 0xED) {
    remaining_ = 2;
    high_ = 0x9F;
  } else if (byte >= 0xE1 && byte <= 0xEF) {
    remaining_ = 2;
  } else if (byte == 0xF0) {
    remaining_ = 3;
    low_ = 0x90;
  } else if (byte >= 0xF1 && byte <= 0xF3) {
    remaining_ = 3;
  } else if (byte == 0xF4) {
    remaining_ = 3;
    high_ = 0x8F;
  } else {
    valid_ = false;
  }
}

bool HoldsMultiByteUtf8(std::string_view text) {
  // Most lines are ASCII: one pass for a byte of the upper half, and the
  // check only from there, ending at the first byte that breaks it.
  std::size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  if (at == text.size()) return false;
  Utf8Check check;
  for (; at < text.size() && !check.Broken(); ++at)
    check.Take(static_cast<unsigned char>(text[at]));
  return check.Valid();
}

void AssignCp437OfUtf8(std::string_view utf8, std::size_t max, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < utf8.size() && out.size() < max;) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
    for (int i = 1; i < length && at + static_cast<std::size_t>(i) < utf8.size(); ++i) {
      character = (character << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    const int byte = Cp437OfUnicode(character);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
}

}  // namespace parvel
