#pragma once
// The script targets' reading of an input: up to 8 lines, of which runs longer than a few
// frames are skipped (long runs are valid input, only slow).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace fuzz {

constexpr int kMostLines = 8;

// `frames N` or `seconds S` for more than `mostFrames` frames (NaN counts as long).
inline bool asksForALongRun(const std::string& line, long long mostFrames) {
  std::istringstream words(line);
  std::string cmd, count;
  words >> cmd >> count;
  if (cmd != "frames" && cmd != "seconds") return false;
  const double n = std::strtod(count.c_str(), nullptr);
  const double frames = cmd == "seconds" ? n * 60 : n;
  return !(frames <= static_cast<double>(mostFrames));
}

// Calls run(line, number) for each line the input gives, until it returns false.
template <class Run>
void forEachLine(const std::uint8_t* data, std::size_t size, long long mostFrames, Run run) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 1; n <= kMostLines && std::getline(lines, line); ++n) {
    if (asksForALongRun(line, mostFrames)) continue;
    if (!run(line, n)) return;
  }
}

}  // namespace fuzz
