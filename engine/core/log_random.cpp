#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace tw {

void Log::line(std::string text) {
  if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
  if (file_) writeToFile(text);
  if (lines_.size() >= 2 * kKeptLines) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(kKeptLines));
    dropped_ += kKeptLines;
  }
  lines_.push_back(std::move(text));
}

void Log::setEcho(bool on) {
  // Replays the backlog on the switch from off to on, so a repeated call prints nothing twice.
  if (on && !echo_)
    for (const auto& l : lines_) std::fprintf(stderr, "%s\n", l.c_str());
  echo_ = on;
}

// A fresh file for the lines from now on, the one before kept as "<name>.previous".
bool Log::openFile() {
  file_.reset();
  std::error_code ec;
  std::filesystem::rename(fileName_, fileName_ + ".previous", ec);
  const int fd = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);  // a file an older game left readable
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return false;
  }
  file_.reset(f, std::fclose);
  fileBytes_ = 0;
  return true;
}

void Log::writeToFile(const std::string& text) {
  if (fileBytes_ > 0 && fileBytes_ + text.size() + 1 > fileLimit_ && !openFile()) return;
  // One line longer than the whole cap keeps its start only.
  const std::size_t n = std::min(text.size(), fileLimit_ > 1 ? fileLimit_ - 1 : 0);
  std::fwrite(text.data(), 1, n, file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());
  fileBytes_ += n + 1;
}

bool Log::writeTo(const std::string& file, std::size_t maxBytes) {
  fileName_ = file;
  fileLimit_ = std::max<std::size_t>(maxBytes, 1);
  if (!openFile()) {
    line("log: cannot write " + file);
    return false;
  }
  for (const auto& l : lines_) writeToFile(l);
  return true;
}

void Log::once(std::string text) {
  // The set is apart from lines_, so clear() does not make a text new again.
  if (onceWritten_.insert(text).second) line(std::move(text));
}

std::vector<std::string> Log::since(std::size_t mark) const {
  const std::size_t from = mark > dropped_ ? mark - dropped_ : 0;
  if (from >= lines_.size()) return {};
  return {lines_.begin() + static_cast<long>(from), lines_.end()};
}

int Random::range(int minInclusive, int maxInclusive) {
  // Swapped bounds are accepted: range(5, 2) draws from 2 to 5.
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(gen_);
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  if (maxInclusive == minInclusive) return minInclusive;
  return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(gen_);
}

std::uint64_t secureRandom64() {
  std::uint64_t v = 0;
  // getentropy only fails on a broken system; a guessable value is worse than stopping there.
  while (::getentropy(&v, sizeof v) != 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "no secure random source: %d\n", errno);
      std::abort();
    }
  }
  return v;
}

int secureRange(int minInclusive, int maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
  // Draws past the last whole multiple of span are thrown away, so every value is as likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t v = secureRandom64();
  while (v >= limit) v = secureRandom64();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(v % span));
}

}  // namespace tw
