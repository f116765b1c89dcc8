/*
 * Writes log lines to memory and, if asked, to stderr and a file, and draws random numbers from
 * one seeded generator. The lines kept in memory let an echo or a file opened late catch up.
 */
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace tw {

void Log::line(std::string text) {
  if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
  if (file_) {
    std::fprintf(file_.get(), "%s\n", text.c_str());
    std::fflush(file_.get());
  }
  lines_.push_back(std::move(text));
}

void Log::setEcho(bool on) {
  // Replays the backlog on the switch from off to on, so a repeated call prints nothing twice.
  if (on && !echo_)
    for (const auto& l : lines_) std::fprintf(stderr, "%s\n", l.c_str());
  echo_ = on;
}

bool Log::writeTo(const std::string& file) {
  std::error_code ec;
  // The error code is ignored: on a first run there is no file to rename.
  std::filesystem::rename(file, file + ".previous", ec);
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    line("log: cannot write " + file);
    return false;
  }
  file_.reset(f, std::fclose);
  for (const auto& l : lines_) std::fprintf(f, "%s\n", l.c_str());
  std::fflush(f);
  return true;
}

void Log::once(std::string text) {
  // The set is apart from lines_, so clear() does not make a text new again.
  if (onceWritten_.insert(text).second) line(std::move(text));
}

std::vector<std::string> Log::since(std::size_t mark) const {
  // A mark can lie past the end after clear(). With 5 lines, mark 3 gives the last two.
  if (mark >= lines_.size()) return {};
  return {lines_.begin() + static_cast<long>(mark), lines_.end()};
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

}  // namespace tw
