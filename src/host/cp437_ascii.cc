#include "host/cp437_ascii.h"

namespace parvel {

namespace {

// The upper half, 0x80 to 0xFF, sixteen bytes a row. Ligatures (æ, Æ),
// currency and ordinal signs, fractions, quotes, Greek letters and maths
// signs have no plain letter and show as "?"; ƒ counts as an f with a hook,
// ß as an s. Every corner and junction of a frame, single, double or mixed,
// is "+"; ─ is "-", ═ is "=", │ and ║ are "|".
constexpr char kUpperHalf[] =
    "CueaaaaceeeiiiAA"  // 80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "E??ooouuyOU????f"  // 90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounN??????????"  // A0 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "###|++++++|+++++"  // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"  // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"  // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "?s??????????????"  // E0 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "????????????????"; // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ nbsp
static_assert(sizeof kUpperHalf == 128 + 1);

}  // namespace

char AsciiOfCp437(unsigned char byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  if (byte >= 128) return kUpperHalf[byte - 128];
  return '?';
}

}  // namespace parvel
