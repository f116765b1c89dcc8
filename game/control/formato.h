#pragma once
// Numbers as the debug read-outs show them: shortest form, no trailing zeros ("360", "12.5").

#include <sstream>
#include <string>

namespace tiltway {

inline std::string textoNumero(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace tiltway
