#pragma once
// Runs a test in a fixed time zone ("UTC-1" is one hour ahead of UTC), then puts the process's
// own back.
#include <cstdlib>
#include <ctime>
#include <string>

namespace tw::testing {

class InTimeZone {
 public:
  explicit InTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~InTimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  InTimeZone(const InTimeZone&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

}  // namespace tw::testing
