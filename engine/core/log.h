#pragma once
// Log: plain developer lines. Tests and the automation driver read them back.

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
  // The file of the run before is kept beside it as "<name>.previous". False when it cannot be
  // opened (the log goes on without it).
  bool writeTo(const std::string& file);
  const std::vector<std::string>& lines() const { return lines_; }
  std::size_t mark() const { return lines_.size(); }
  std::vector<std::string> since(std::size_t mark) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  std::set<std::string, std::less<>> onceWritten_;
  bool echo_ = false;
  std::shared_ptr<std::FILE> file_;
};

}  // namespace tw
