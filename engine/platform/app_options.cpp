// The app shell's own command-line options and where the assets are.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/app.h"

namespace tw {

// Sorts the argument list in one left-to-right pass: recognised options set fields of the result,
// and whatever is not taken keeps its order in a second list that replaces the caller's at the
// end. The assets lookup below is independent of it and reads the environment on each call.
AppOptions AppOptions::fromArgs(std::vector<std::string>& args) {
  AppOptions o;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--uncapped")
      o.uncapped = true;
    else if (a == "--portrait")
      o.portrait = true;
    else if (a == "--no-virtual-sensors")
      o.virtualSensors = false;
    else if (a == "--gles")
      o.glEs = true;
    else if ((a == "--window" && i + 1 < args.size()) || a.rfind("--window=", 0) == 0) {
      // Both spellings meet here: "--window=720x1280" loses its first nine characters, leaving
      // "720x1280".
      std::string size = a == "--window" ? args[++i] : a.substr(9);
      int w = 0, h = 0;
      if (std::sscanf(size.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        o.width = w;
        o.height = h;
      } else {
        rest.push_back(a);  // not ours after all: the game reports it
      }
    } else if (a == "--density" && i + 1 < args.size()) {
      o.density = std::max(0.f, std::strtof(args[++i].c_str(), nullptr));
    } else if (a == "--safe-area" && i + 1 < args.size()) {
      std::array<float, 4> in{};
      // The value is only peeked at; i moves past it once all four numbers parse, so a malformed
      // one is passed on right after its flag.
      if (std::sscanf(args[i + 1].c_str(), "%f,%f,%f,%f", &in[0], &in[1], &in[2], &in[3]) == 4) {
        o.safeInsets = in;
        ++i;
      } else {
        rest.push_back(a);  // not ours after all: the game reports it
      }
    } else {
      rest.push_back(a);
    }
  }
  args = std::move(rest);
  return o;
}

std::filesystem::path defaultAssetsDir() {
  if (const char* env = std::getenv("TILTWAY_ASSETS"); env && *env) return env;
  return std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets";
}

}  // namespace tw
