#pragma once

#include <string>

namespace tw {

// A display for tests and benchmarks: $DISPLAY when set, otherwise a private Xvfb server that
// lives as long as this object (when Xvfb is installed).
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool available() const { return available_; }
  const std::string& reason() const { return reason_; }  // why not available

 private:
  bool available_ = false;
  std::string reason_;
  int serverPid_ = 0;
};

}  // namespace tw
