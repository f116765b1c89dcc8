// Small pure helpers behind the platform services.
#include <cctype>

#include "engine/platform/services.h"

namespace tw {

// Turns enum values, locale names, motion readings and web addresses into the answers the platform
// services give. The functions keep no state and do not depend on each other, so they can be
// called in any order.
std::string_view orientationName(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait:
      return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
  }
  return "Portrait";
}

std::string languageFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    // Stops at the first non-letter: "pt-BR" gives "pt", and "C.UTF-8" gives "c", which is then
    // too short.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // "C" and "POSIX" name no language.
  if (code.size() < 2 || code.size() > 3 || code == "posix") return {};
  return code;
}

Vec3 accelerationFromDeviceMotion(Vec3 includingGravity, int screenAngle) {
  // The push that holds the device up is minus gravity; 9.80665 m/s^2 make one g.
  const Vec3 g = -includingGravity / 9.80665f;
  // Brings negative angles into 0..359, so -90 counts as 270.
  switch (((screenAngle % 360) + 360) % 360) {
    case 90:
      return {-g.y, g.x, g.z};
    case 180:
      return {-g.x, -g.y, g.z};
    case 270:
      return {g.y, -g.x, g.z};
    default:
      return g;
  }
}

bool isOpenableUrl(std::string_view url) {
  auto startsWith = [&](std::string_view p) { return url.substr(0, p.size()) == p; };
  if (!startsWith("https://") && !startsWith("http://") && !startsWith("mailto:")) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
  return url.size() > 8;
}

}  // namespace tw
