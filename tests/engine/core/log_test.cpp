// The log: lines kept for tests and scripts, and written to a file that outlives a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Reads through a stream of its own, so it sees what has reached the file and nothing the log
// still holds back.
std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogFile, HoldsTheLinesSoFarAndEachNewOneAtOnceAndKeepsThePreviousRun) {
  const fs::path dir = fs::temp_directory_path() / ("tw-log-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "tiltway.log";
  {
    Log log;
    log.line("settings store: first run");
    // The line logged before there was a file must come first in it.
    ASSERT_TRUE(log.writeTo(file));
    EXPECT_EQ(contents(file), "settings store: first run\n");
    log.line("paso 0");
    EXPECT_EQ(contents(file), "settings store: first run\npaso 0\n") << "flushed with each line";
  }
  Log second;
  // Opening the same path again moves the earlier run's file to .previous and starts an empty one.
  ASSERT_TRUE(second.writeTo(file));
  second.line("second run");
  EXPECT_EQ(contents(file), "second run\n");
  EXPECT_EQ(contents(dir / "tiltway.log.previous"), "settings store: first run\npaso 0\n");
  fs::remove_all(dir);
}

TEST(LogFile, AFileThatCannotBeOpenedIsSaidInTheLog) {
  Log log;
  // The folder is missing and writeTo does not create it; the failure comes back as false and as a
  // log line.
  EXPECT_FALSE(log.writeTo("/nonexistent-folder/tiltway.log"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "log: cannot write /nonexistent-folder/tiltway.log");
}

}  // namespace
}  // namespace tw
