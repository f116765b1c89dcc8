/*
 * Applies the stored sound setting when the component wakes, then saves and applies each change of
 * the toggle, so the stored value and the mute state move together.
 */
#include "game/settings/control_sonido.h"

#include "engine/audio/audio.h"
#include "engine/core/fields.h"
#include "game/common/claves.h"

namespace tiltway {

void ControlSonido::describe(tw::Fields& f) {
  f.field("Interruptor", Interruptor);
  f.operation("cambiarSonido", [this] { cambiarSonido(Interruptor ? Interruptor->isOn : true); });
}

void ControlSonido::awake() {
  const bool encendido = claves::leer(almacen(engine()), claves::Sonido) != 0;
  if (auto* audio = engine().service<tw::Audio>()) audio->setMuted(!encendido);
  // The mute is already set by now, so a missing toggle does not lose the stored setting.
  if (!Interruptor) return;
  Interruptor->isOn = encendido;
  Handle<ControlSonido> yo(this);
  // The handler holds a handle and tests it, as the toggle may outlive this component.
  Interruptor->onValueChanged.push_back([yo](bool on) {
    if (yo) yo->cambiarSonido(on);
  });
}

void ControlSonido::cambiarSonido(bool encendido) {
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::Sonido, encendido ? 1 : 0);
  store.save();
  if (auto* audio = engine().service<tw::Audio>()) audio->setMuted(!encendido);
}

}  // namespace tiltway
