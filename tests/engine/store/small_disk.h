// A small disk for tests of a full or read-only disk: a tmpfs of the test's own. Shared by the
// settings store's tests and the leaderboard service's.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tw::testing {

// A small tmpfs of our own, mounted for the test and unmounted whatever happens (also when an
// assertion ends the test early). Only root can mount: others skip.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& where, const char* size = "size=256k") : where_(where) {
    std::filesystem::create_directories(where_);
    if (geteuid() != 0) {
      why_ = "needs root to mount a small tmpfs";
      return;
    }
    if (::mount("tw-store-test", where_.c_str(), "tmpfs", 0, size) != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Fills every free byte with one file; false if the disk did not fill up.
  bool fill() {
    std::FILE* f = std::fopen((where_ / "filler").c_str(), "wb");
    if (!f) return false;
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {}
    std::fclose(f);
    // Nothing more fits, not even a small file.
    std::FILE* probe = std::fopen((where_ / "probe").c_str(), "wb");
    bool full = !probe || std::fputc('x', probe) == EOF || std::fflush(probe) != 0;
    if (probe) std::fclose(probe);
    std::filesystem::remove(where_ / "probe");
    return full;
  }
  void free() { std::filesystem::remove(where_ / "filler"); }
  bool remount(bool readOnly) {
    return ::mount("tw-store-test", where_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
  }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace tw::testing
