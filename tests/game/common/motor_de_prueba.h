#pragma once
// An engine without the whole game, for the tests of one folder's behaviours in a scene of their
// own: a memory store, tweens and a clock of 1/60 s frames. A fixture adds what its folder
// needs (physics, input, a platform) and registers the component types it loads.

#include <memory>
#include <string_view>

#include "engine/core/core.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {

class MotorDePrueba {
 public:
  static constexpr float kFrame = 1 / 60.f;

  tw::Engine engine;
  std::unique_ptr<tw::SettingsStore> store = tw::SettingsStore::inMemory();
  tw::Tweens tweens;

  // The store and the tweens join the engine (after the systems a fixture adds first).
  void unirServicios() {
    engine.provide(store.get());
    engine.addSystem(tweens);
    engine.provide(&tweens);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // Real seconds, in frames of 1/60 s.
  void segundos(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
  tw::GameObject& objeto(std::string_view nombre) { return objetoEn(engine.scene(), nombre); }
  template <class T>
  T& componente(std::string_view nombre) {
    return componenteEn<T>(engine.scene(), nombre);
  }
};

}  // namespace tiltway::prueba
