// Percent-escaping of request path pieces.
#include "engine/net/net.h"

namespace tw {

// Works byte by byte, and dots are escaped too: ".." becomes "%2E%2E", and "/" (0x2F) splits into
// 2 and 15, giving "%2F". An empty piece stays empty.
std::string escapePathPiece(std::string_view piece) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(piece.size());
  for (unsigned char c : piece) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace tw
