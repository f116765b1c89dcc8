#pragma once
// Inside engine/replay: the bytes of a replay file (little-endian numbers, varints, texts), and
// the steps of a match in each format version. Not part of the module's interface.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/replay/replay.h"

namespace tw::replay_bytes {

inline constexpr std::size_t kMaxEntries = 1u << 22;  // of any list in a file

class Writer {
 public:
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void text(std::string_view s) {
    varint(s.size());
    out.append(s);
  }
  std::string out;
};

// Reads what Writer wrote; any read past the end or out of range marks the whole read bad.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == in_.size(); }
  std::uint8_t u8() {
    if (pos_ >= in_.size()) return fail(), 0;
    return static_cast<std::uint8_t>(in_[pos_++]);
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
    return v;
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = u8();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail(), 0;
  }
  std::size_t count() {
    const std::uint64_t n = varint();
    if (n > kMaxEntries) return fail(), 0;
    return static_cast<std::size_t>(n);
  }
  float f32() {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::string text() {
    const std::size_t n = count();
    if (n > in_.size() - pos_) return fail(), std::string();
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  void fail() { ok_ = false, pos_ = in_.size(); }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The steps of a replay as the given format version writes them.
void writeSteps(Writer& out, std::uint32_t version, const std::vector<ReplayInput>& frames);
// Appends what `in` holds; on damage marks `in` bad.
void readSteps(Reader& in, std::uint32_t version, std::vector<ReplayInput>& frames);

// The ball's path (format version 3 on).
void writePath(Writer& out, const std::vector<Vec3>& path);
void readPath(Reader& in, std::vector<Vec3>& path);

}  // namespace tw::replay_bytes
