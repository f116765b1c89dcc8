#pragma once
// Settings of the build: outside addresses and codes (the store page, the leaderboard, the time
// server, ad units). Read from a JSON object of names and texts; an environment variable
// TILTWAY_<NAME> (upper case, other characters as '_') wins over the file. Values are never
// logged, so a secret can live here.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace tw {

class BuildConfig {
 public:
  bool load(const std::string& file, std::string& error);
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  std::string get(std::string_view key, std::string_view def = {}) const;
  // A size in bytes: the value as a whole number from 1 to 1 GiB; `fallback` when absent or
  // anything else.
  std::size_t bytes(std::string_view key, std::size_t fallback) const;
  static std::string environmentName(std::string_view key);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace tw
