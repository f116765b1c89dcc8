/*
 * Table tests for two pure helpers: escaping one piece of a URL path byte by byte, and reading the
 * HTTP time limit from the build configuration.
 */
#include <gtest/gtest.h>

#include "engine/net/net.h"

namespace tw::test {
namespace {

TEST(EscapePathPiece, LeavesLettersDigitsAndFewMarksAndEscapesTheRest) {
  struct Case {
    std::string in, out;
  };
  // Non-ASCII letters are escaped per UTF-8 byte, so é becomes %C3%A9. Dots are escaped because a
  // bare \"..\" segment means \"go up\".
  for (const Case& c : {
           Case{"123456789", "123456789"},
           Case{"Ana-Maria_~x", "Ana-Maria_~x"},
           Case{"a b", "a%20b"},
           Case{"a/b", "a%2Fb"},
           Case{"..", "%2E%2E"},
           Case{"José", "Jos%C3%A9"},
           Case{"ñ|*?#%", "%C3%B1%7C%2A%3F%23%25"},
           Case{"", ""},
       })
    EXPECT_EQ(escapePathPiece(c.in), c.out) << c.in;
}

TEST(HttpTimeLimit, ASettingInSecondsWithTwentyByDefault) {
  struct Case {
    const char* value;  // nullptr: not set
    long long ms;
  };
  // Zero, negative numbers and text that is not wholly a number fall back to 20000 ms.
  for (const Case& c : {Case{nullptr, 20000}, Case{"5", 5000}, Case{"0.25", 250}, Case{"0", 20000}, Case{"-3", 20000},
                        Case{"soon", 20000}, Case{"2s", 20000}}) {
    BuildConfig config;
    if (c.value) config.set("httpTimeLimitSeconds", c.value);
    EXPECT_EQ(httpTimeLimit(config).count(), c.ms) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
}  // namespace tw::test
