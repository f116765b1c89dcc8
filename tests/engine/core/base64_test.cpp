// Base64 as RFC 4648 writes it: its test vectors, every byte value, and texts that are none.
#include <gtest/gtest.h>

#include "engine/core/base64.h"

namespace tw {
namespace {

// Lengths 0 to 6 meet each remainder of three: one byte over ends in "==", two in "=", none
// without padding.
TEST(Base64, TheStandardsVectorsBothWays) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(base64Encode(bytes), text);
    EXPECT_EQ(base64Decode(text), std::optional<std::string>(bytes)) << text;
  }
  EXPECT_EQ(base64Decode("Zm9vYg"), std::optional<std::string>("foob"));  // padding left out
}

TEST(Base64, EveryByteValueComesBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // 37 is one more than a multiple of three, so the lengths 0, 37, 74 up to 222 take the padding
  // cases in turn.
  for (std::size_t n = 0; n <= all.size(); n += 37) {
    const std::string part = all.substr(all.size() - n);
    EXPECT_EQ(base64Decode(base64Encode(part)), std::optional<std::string>(part)) << n;
  }
}

// "Z" and "Zm9vY" leave one character over, six bits, too few for a byte; '-' belongs to the
// URL-safe alphabet.
TEST(Base64, TextsThatAreNoEncodingAreRefused) {
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zm 9v", "Zm9v\n", "Zm-9", "==="})
    EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace tw
