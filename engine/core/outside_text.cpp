#include "engine/core/outside_text.h"

#include <cstdint>

namespace tw {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// One UTF-8 character at the start of `s`: its code point and length; kInvalid (length 1) for a
// byte that does not start a well-formed character (overlong forms and surrogates included).
char32_t decode(std::string_view s, std::size_t& length) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  length = 1;
  const unsigned char c = b(0);
  if (c < 0x80) return c;
  std::size_t n = 0;
  char32_t cp = 0, least = 0;
  if ((c & 0xE0) == 0xC0)
    n = 2, cp = c & 0x1F, least = 0x80;
  else if ((c & 0xF0) == 0xE0)
    n = 3, cp = c & 0x0F, least = 0x800;
  else if ((c & 0xF8) == 0xF0)
    n = 4, cp = c & 0x07, least = 0x10000;
  else
    return kInvalid;
  if (s.size() < n) return kInvalid;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  length = n;
  return cp;
}

// Characters that steer a terminal or a text layout instead of being shown.
bool steers(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}

// Where the escape sequence that starts at `s[0]` (ESC) ends: a control sequence (ESC [) runs to
// its final byte, a string (ESC ] P X ^ _) to BEL or ESC \, any other to the byte after ESC.
std::size_t escapeLength(std::string_view s) {
  if (s.size() < 2) return s.size();
  const char kind = s[1];
  if (kind == '[') {
    std::size_t i = 2;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x2F) ++i;
    return i < s.size() ? i + 1 : i;
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  return 2;
}

}  // namespace

std::string cleanOutsideText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\x1b') {
      i += escapeLength(text.substr(i));
      continue;
    }
    std::size_t n = 0;
    const char32_t cp = decode(text.substr(i), n);
    std::string_view piece = text.substr(i, n);
    i += n;
    if (cp == '\t' || cp == '\n' || cp == '\r')
      piece = " ";
    else if (cp == kInvalid || steers(cp))
      continue;
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

std::string quoteForLog(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = 0;
    const char32_t cp = decode(text.substr(i), n);
    std::string piece;
    if (cp == '\n')
      piece = "\\n";
    else if (cp == '\r')
      piece = "\\r";
    else if (cp == '\t')
      piece = "\\t";
    else if (cp == '\\')
      piece = "\\\\";
    else if (cp == kInvalid || steers(cp)) {
      for (std::size_t k = 0; k < n; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        piece += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      }
    } else {
      piece = text.substr(i, n);
    }
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    i += n;
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace tw
