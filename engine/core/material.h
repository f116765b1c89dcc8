#pragma once
// Materials are shared scene data: track pieces of one kind share one material, so colouring
// the material colours them all. The renderer reads them; the game writes colour and floats.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace tw {

struct Material {
  std::string name;
  Color color;
  std::string texture;                               // asset path, empty for none
  std::map<std::string, float, std::less<>> floats;  // named shader properties, set by the game
  bool transparent = false;
  float getFloat(std::string_view key, float def = 0) const;
  void setFloat(std::string_view key, float v) { floats[std::string(key)] = v; }
};

}  // namespace tw
