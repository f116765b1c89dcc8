/*
 * Writes a small JSON file to the temporary folder and checks what BuildConfig reads from it,
 * including fallbacks, environment overrides and failed loads.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <filesystem>

#include "engine/core/core.h"

namespace tw {
namespace {

TEST(BuildConfig, FileValuesWithEnvironmentOverridesAndClearErrors) {
  auto file = std::filesystem::temp_directory_path() / ("tw-config-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"storePage": "https://example.org/a", "boardCode": "k1", // comment
                             "port": 123})";
  BuildConfig c;
  std::string err;
  ASSERT_TRUE(c.load(file, err)) << err;
  EXPECT_EQ(c.get("storePage"), "https://example.org/a");
  // A JSON number is read back as text.
  EXPECT_EQ(c.get("port"), "123");
  EXPECT_EQ(c.get("missing", "fallback"), "fallback");
  EXPECT_EQ(BuildConfig::environmentName("board.code"), "TILTWAY_BOARD_CODE");
  ::setenv("TILTWAY_BOARDCODE", "k2", 1);
  // Set after load(), the variable still wins over "k1" from the file.
  EXPECT_EQ(c.get("boardCode"), "k2");
  ::unsetenv("TILTWAY_BOARDCODE");

  // Opening the stream again truncates the file, leaving an unclosed array.
  std::ofstream(file) << "[1, 2";
  BuildConfig bad;
  EXPECT_FALSE(bad.load(file, err));
  EXPECT_NE(err.find(file.string()), std::string::npos);
  std::filesystem::remove(file);
  // A file that does not exist fails too.
  EXPECT_FALSE(bad.load(file, err));
}

}  // namespace
}  // namespace tw
