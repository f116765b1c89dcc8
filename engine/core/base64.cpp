/*
 * Converts between bytes and base64 text by regrouping bits: three bytes make 24 bits, which are
 * four characters of six bits each. Both directions treat a short last group apart from the full
 * ones.
 */
#include "engine/core/base64.h"

namespace tw {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet; -1 marks everything else, including line breaks and a "=" inside the text.
int sixBits(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to unsigned char matter where char is signed: a byte from 0x80 up would otherwise
    // spread ones over its neighbours. "Man" gives 0x4D616E, split into 19, 22, 5 and 46, or
    // "TWFu".
    const auto b = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                   static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(b >> shift) & 63];
  }
  // One or two bytes remain, filled up with zero bits: "M" becomes "TQ==" and "Ma" becomes "TWE=".
  if (const std::size_t left = bytes.size() - i; left > 0) {
    unsigned b = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) b |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(b >> 18) & 63];
    out += kAlphabet[(b >> 12) & 63];
    out += left == 2 ? kAlphabet[(b >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.ends_with('=')) text.remove_suffix(1);
  if (text.ends_with('=')) text.remove_suffix(1);
  // A single leftover character carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = sixBits(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<unsigned>(v);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
      count = 0;
    }
  }
  // Two characters hold 12 bits, one byte and four spare bits: "TQ" is 19 and 16, so 1232 >> 4
  // gives 77, "M".
  if (count == 2) out += static_cast<char>(bits >> 4);
  // Three characters hold 18 bits, two bytes and two spare bits; the casts keep the low eight bits
  // of each shift.
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}

}  // namespace tw
