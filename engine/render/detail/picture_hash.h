#pragma once
// Internal to engine/render: a running 64-bit FNV-1a digest of what a frame would show, so the
// window can tell a frame that looks exactly like the last one and skip drawing it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tw::render {

class PictureHash {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace tw::render
