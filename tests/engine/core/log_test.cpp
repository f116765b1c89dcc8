// The log: lines kept for tests and scripts, and written to a file that outlives a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Opens the file anew on each call, so it sees only what the log has already handed to the system.
// A file that cannot be opened reads as an empty text.
std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogFile, HoldsTheLinesSoFarAndEachNewOneAtOnceAndKeepsThePreviousRun) {
  // The process id in the folder name keeps test runs going on at the same time from sharing
  // files.
  const fs::path dir = fs::temp_directory_path() / ("tw-log-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "tiltway.log";
  {
    // This scope ends the first log before another one opens the same path, as two runs of the
    // program would.
    Log log;
    log.line("settings store: first run");
    ASSERT_TRUE(log.writeTo(file));
    EXPECT_EQ(contents(file), "settings store: first run\n");
    log.line("paso 0");
    EXPECT_EQ(contents(file), "settings store: first run\npaso 0\n") << "flushed with each line";
  }
  Log second;
  ASSERT_TRUE(second.writeTo(file));
  second.line("second run");
  EXPECT_EQ(contents(file), "second run\n");
  EXPECT_EQ(contents(dir / "tiltway.log.previous"), "settings store: first run\npaso 0\n");
  fs::remove_all(dir);
}

TEST(LogFile, AFileThatCannotBeOpenedIsSaidInTheLog) {
  Log log;
  EXPECT_FALSE(log.writeTo("/nonexistent-folder/tiltway.log"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "log: cannot write /nonexistent-folder/tiltway.log");
}

TEST(LogFile, StartsAfreshPastItsCapAndIsTheOwnersOnly) {
  const fs::path dir = fs::temp_directory_path() / ("tw-log-cap-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "tiltway.log";
  {
    std::ofstream old(file);  // an older game's file, readable by everyone
    old << "old run\n";
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  Log log;
  ASSERT_TRUE(log.writeTo(file, 1000));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::uintmax_t biggest = 0;
  // A line with a four-digit number takes 51 bytes with its newline, so the loop writes about 250
  // KB against a cap of 1000 bytes and the file has to start afresh many times. The size is
  // checked after each line, because a check at the end would miss a passing excess.
  for (int i = 0; i < 5000; ++i) {
    log.line("line " + std::to_string(i) + " " + std::string(40, 'x'));
    biggest = std::max(biggest, fs::file_size(file));
  }
  log.line(std::string(5000, 'y'));  // longer than the whole cap
  EXPECT_LE(biggest, 1000u);
  EXPECT_LE(fs::file_size(file), 1000u);
  EXPECT_LE(fs::file_size(dir / "tiltway.log.previous"), 1000u);
  // The newline counts towards the cap: 999 characters and the newline make exactly 1000 bytes.
  EXPECT_EQ(contents(file), std::string(999, 'y') + "\n") << "a line longer than the cap keeps its start";
  EXPECT_NE(contents(dir / "tiltway.log.previous").find("line 4999 "), std::string::npos) << "the lines before";
  ASSERT_EQ(::stat((dir / "tiltway.log.previous").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  fs::remove_all(dir);
}

TEST(Log, MemoryKeepsTheNewestLinesAndMarksStillCount) {
  Log log;
  const std::size_t start = log.mark();
  for (std::size_t i = 0; i < 5 * Log::kKeptLines; ++i) log.line(std::to_string(i));
  // Memory may hold up to twice kKeptLines, which leaves the log free to drop old lines in
  // batches; the newest kKeptLines must be there at any time.
  EXPECT_LE(log.lines().size(), 2 * Log::kKeptLines);
  EXPECT_GE(log.lines().size(), Log::kKeptLines);
  EXPECT_EQ(log.lines().back(), std::to_string(5 * Log::kKeptLines - 1));
  EXPECT_EQ(log.mark() - start, 5 * Log::kKeptLines) << "a mark counts every line written";
  const std::size_t m = log.mark();
  log.line("after");
  EXPECT_EQ(log.since(m), std::vector<std::string>{"after"});
  EXPECT_EQ(log.since(start).size(), log.lines().size()) << "lines no longer kept are not invented";
  log.clear();
  log.line("fresh");
  // "after" was also written later than this mark, but clear() dropped it, so only the line
  // written since then comes back.
  EXPECT_EQ(log.since(m), (std::vector<std::string>{"fresh"})) << "a mark taken before clear() still works";
}

}  // namespace
}  // namespace tw
