// Settings of the build, from a small JSON file with environment overrides.
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/config.h"

namespace tw {

// "store.url" becomes TILTWAY_STORE_URL. Keys that differ only in case or punctuation share one
// variable.
std::string BuildConfig::environmentName(std::string_view key) {
  std::string n = "TILTWAY_";
  for (char c : key)
    n += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                                     : '_';
  return n;
}

bool BuildConfig::load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  try {
    auto doc = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    if (!doc.is_object()) {
      error = file + ": expected an object of names and texts";
      return false;
    }
    // Merges into what is already set: a later file replaces equal keys and keeps the others.
    // Values that are not strings are stored as their JSON text, so 5 becomes "5". Parsing has
    // finished by now, so a malformed file changes nothing.
    for (auto& [k, v] : doc.items()) values_[k] = v.is_string() ? v.get<std::string>() : v.dump();
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
    return false;
  }
  return true;
}

std::string BuildConfig::get(std::string_view key, std::string_view def) const {
  // A variable that is set but empty still wins over the file.
  if (const char* env = std::getenv(environmentName(key).c_str())) return env;
  auto it = values_.find(key);
  return it == values_.end() ? std::string(def) : it->second;
}

std::size_t BuildConfig::bytes(std::string_view key, std::size_t fallback) const {
  const std::string text = get(key);
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  // strtoull by itself accepts leading blanks and a minus sign, so the first character must be a
  // digit. "12kb" fails at the k, and a number too large for the type comes back as its maximum,
  // which the upper limit rejects.
  if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || n < 1 || n > (1ull << 30)) return fallback;
  return static_cast<std::size_t>(n);
}

}  // namespace tw
