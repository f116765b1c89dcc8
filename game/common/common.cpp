/*
 * Small helpers shared across the game; the store and tween lookups throw when the engine has no
 * such service, so callers get a reference they need not check.
 */
#include "game/common/common.h"

#include "engine/store/store.h"
#include "engine/tween/tween.h"

#include <cmath>
#include <stdexcept>

namespace tiltway {

std::string ControlTiempo::ConvertirTiempo(int Segundos) {
  // 125 seconds gives 2 minutes, and 125 - 120 leaves 5: "2min 5s".
  int m = Segundos / 60;
  int s = Segundos - 60 * m;
  return std::to_string(m) + "min " + std::to_string(s) + "s";
}

void escalarA(GameObject& obj, Vec3 escala, float segundos) { tweens(obj.engine()).scaleTo(obj, escala, segundos); }
void mostrar(GameObject& menu) { escalarA(menu, parametrosTween::scale1); }
void ocultar(GameObject& menu) { escalarA(menu, parametrosTween::scale0); }

const std::string& textoEn(const std::vector<std::string>& L, int idioma) {
  // Static, so the returned reference outlives the call.
  static const std::string vacio;
  if (L.empty()) return vacio;
  if (idioma < 0 || idioma >= static_cast<int>(L.size())) return L.front();
  return L[static_cast<std::size_t>(idioma)];
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int redondearPar(float v) { return static_cast<int>(std::nearbyint(v)); }

tw::SettingsStore& almacen(Engine& e) {
  auto* s = e.service<tw::SettingsStore>();
  if (!s) throw std::logic_error("the game runs without a settings store");
  return *s;
}

tw::Tweens& tweens(Engine& e) {
  auto* t = e.service<tw::Tweens>();
  if (!t) throw std::logic_error("the game runs without tweens");
  return *t;
}

}  // namespace tiltway
