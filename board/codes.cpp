// Board codes from the operating system's secure random source, and the digest the storage keeps.
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include <openssl/sha.h>

#include "board/board.h"

namespace board {
namespace {

void fillRandom(unsigned char* out, std::size_t n) {
  while (n > 0) {
    // getrandom may return fewer bytes than asked for, or be interrupted by a signal before it
    // gives any. The loop goes on from where it stopped until the whole buffer is filled.
    ssize_t got = getrandom(out, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Error("no secure random source");
    }
    out += got;
    n -= static_cast<std::size_t>(got);
  }
}

std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // The high half of the byte comes first: 0xAF gives "af".
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

}  // namespace

Codes newCodes() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  Codes c;
  // Rejection sampling keeps every letter equally likely: 248 = 4 * 62.
  while (c.privateCode.size() < kPrivateCodeLength) {
    std::array<unsigned char, 64> buf;
    fillRandom(buf.data(), buf.size());
    for (unsigned char b : buf) {
      // Bytes 248 to 255 are dropped, or the first eight letters would come up five times in 256
      // instead of four. Byte 63 gives 63 % 62 = 1, a "B". The length is tested again here because
      // the code may fill up partway through the buffer.
      if (b < 248 && c.privateCode.size() < kPrivateCodeLength) c.privateCode += kAlphabet[b % kAlphabet.size()];
    }
  }
  // Half the length, as hex() writes two digits for each byte.
  std::array<unsigned char, kPublicCodeLength / 2> pub;
  fillRandom(pub.data(), pub.size());
  c.publicCode = hex(pub.data(), pub.size());
  return c;
}

std::string codeDigest(std::string_view privateCode) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> d;
  SHA256(reinterpret_cast<const unsigned char*>(privateCode.data()), privateCode.size(), d.data());
  return hex(d.data(), d.size());
}

}  // namespace board
