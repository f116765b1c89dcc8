#pragma once
// Log: plain developer lines. Tests and the automation driver read them back. Memory keeps the
// newest lines only, and the file has a size cap: a long run, or a flood of lines, never fills
// the memory or the disk.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tw {

class Log {
 public:
  void line(std::string text);
  // Like line(), but a text already written through once() is not written again (a wiring
  // fault met every frame is reported once).
  void once(std::string text);
  // Also print to stderr: the lines so far, then every new one.
  void setEcho(bool on);
  // Also append to a file, flushed line by line so a crash keeps them (the lines so far first).
  // The file is readable by its owner only. The file of the run before is kept beside it as
  // "<name>.previous"; once the file reaches `maxBytes` it becomes "<name>.previous" in turn
  // and a new one starts, so the two never hold much more than twice that. False when it
  // cannot be opened (the log goes on without it).
  bool writeTo(const std::string& file, std::size_t maxBytes = kDefaultFileBytes);
  // The lines kept in memory, oldest first: the newest kKeptLines at least.
  const std::vector<std::string>& lines() const { return lines_; }
  // A position in the log, for since(): it counts every line ever written.
  std::size_t mark() const { return dropped_ + lines_.size(); }
  std::vector<std::string> since(std::size_t mark) const;
  void clear() {
    dropped_ += lines_.size();
    lines_.clear();
  }

  static constexpr std::size_t kDefaultFileBytes = 1 << 20;
  static constexpr std::size_t kKeptLines = 20000;

 private:
  bool openFile();
  void writeToFile(const std::string& text);
  std::vector<std::string> lines_;
  std::size_t dropped_ = 0;  // lines no longer kept in memory
  std::set<std::string, std::less<>> onceWritten_;
  bool echo_ = false;
  std::shared_ptr<std::FILE> file_;
  std::string fileName_;
  std::size_t fileBytes_ = 0, fileLimit_ = kDefaultFileBytes;
};

}  // namespace tw
