#pragma once
// The file targets' one folder for a whole run, in memory where the machine has it (/dev/shm),
// removed when the run ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline const std::filesystem::path& scratchFolder(const std::string& what) {
  namespace fs = std::filesystem;
  static const fs::path dir = [&] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("tw-fuzz-" + what + "-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  // Registered once the path is made, so it runs before the path goes away.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      fs::remove_all(dir, ec);
                                    }) == 0;
  (void)removedAtExit;
  return dir;
}

}  // namespace fuzz
