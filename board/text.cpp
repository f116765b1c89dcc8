// Percent-decoding of path segments (the game escapes them with tw::escapePathPiece).
#include "board/board.h"

namespace board {
namespace {

// Either letter case is accepted; -1 lies outside 0 to 15, so it marks a non-digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// One malformed escape rejects the whole segment; '+' stays a plus.
std::optional<std::string> percentDecode(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '%') {
      out += segment[i];
      continue;
    }
    // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 fails.
    if (i + 2 >= segment.size()) return std::nullopt;
    int hi = hexValue(segment[i + 1]), lo = hexValue(segment[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, a slash.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace board
