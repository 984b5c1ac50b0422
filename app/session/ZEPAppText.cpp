#include "ZEPAppText.h"

namespace zepapp {

namespace {

// The length of the UTF-8 character at iText[i], 0 when none starts there (a stray or
// truncated sequence, an overlong form, a surrogate or a code point past U+10FFFF).
std::size_t CharLength(const std::string& iText, std::size_t i) {
  const auto byte = [&iText](std::size_t k) { return k < iText.size() ? static_cast<unsigned char>(iText[k]) : 0u; };
  const unsigned lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  const unsigned second = byte(i + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

} // namespace

std::string Printable(const std::string& iText) {
  static const char* const kHex = "0123456789abcdef";
  std::string shown;
  shown.reserve(iText.size());
  for (std::size_t i = 0; i < iText.size();) {
    const auto c = static_cast<unsigned char>(iText[i]);
    const std::size_t length = CharLength(iText, i);
    const bool control = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F ||
                         (length == 2 && c == 0xC2 && static_cast<unsigned char>(iText[i + 1]) < 0xA0);
    if (length == 0 || control) {
      // A C1 control is shown as its code point, any other byte as itself.
      const unsigned char code = length == 2 ? static_cast<unsigned char>(iText[i + 1]) : c;
      shown += std::string("\\x") + kHex[code >> 4] + kHex[code & 0xF];
      i += length == 0 ? 1 : length;
      continue;
    }
    shown.append(iText, i, length);
    i += length;
  }
  return shown;
}

} // namespace zepapp
