#include "game/play/derrota.h"
#include "game/common/sonido.h"

#include "engine/core/fields.h"
#include "game/common/repeticion.h"
#include "game/play/partida.h"

namespace tiltway {

void derrota::describe(tw::Fields& f) {
  f.field("MPartidas", MPartidas);
  f.field("tiempo", tiempo);
  f.field("Continuar", Continuar);
  f.field("Reiniciar", Reiniciar);
  f.field("Vjuego", Vjuego);
  f.field("IniciarCuentaAtras", IniciarCuentaAtras);
  f.operation("cancelar", [this] { cancelar(); });
  f.operation("reiniciar", [this] { reiniciar(); });
  f.operation("cuentaAtras", [this] { cuentaAtras(); });
  f.operation("pararCuentaAtras", [this] { pararCuentaAtras(); });
}

void derrota::awake() {
  Handle<derrota> yo(this);
  if (Continuar)
    Continuar->onClick.add([yo] {
      if (yo) yo->cancelar();
    });
  if (Reiniciar)
    Reiniciar->onClick.add([yo] {
      if (yo) yo->reiniciar();
    });
}

void derrota::onEnable() {
  tw::Time& t = engine().time();
  Vjuego = t.timeScale;
  t.timeScale = 0;
  congelado_ = true;
  sonar(engine(), "caida");
  if (IniciarCuentaAtras) cuentaAtras();
}

// Every way off (continue, restart, the countdown, a victory, leaving the match) ends the
// countdown, so a match the player chose to go on with is never restarted behind his back.
void derrota::onDisable() {
  stopAllRoutines();
  if (!congelado_) return;
  congelado_ = false;
  engine().time().timeScale = Vjuego;
}

void derrota::cerrarPanel() {
  gameObject().setActive(false);
  GameObject* barra = MPartidas ? MPartidas->barraDePartida() : nullptr;
  if (!barra) return;
  // The tilt controller shrank the in-match menu away when it opened this panel.
  GameObject& menu = *barra;
  menu.setActive(true);
  mostrar(menu);
}

void derrota::cancelar() {
  anotarPulsacion(*this, "cancelar");
  cerrarPanel();
}

void derrota::reiniciar() {
  cerrarPanel();
  if (MPartidas) MPartidas->reiniciar();
  stopAllRoutines();
}

void derrota::cuentaAtras() {
  stopAllRoutines();
  startRoutine(rutinaCuentaAtras());
}

void derrota::pararCuentaAtras() { stopAllRoutines(); }

void derrota::mostrarSegundos(int segundos) {
  if (tiempo) tiempo->text = std::to_string(segundos) + "s";
}

tw::Routine derrota::rutinaCuentaAtras() {
  for (int s = kSegundosCuenta; s > 0; --s) {
    mostrarSegundos(s);
    co_await tw::WaitRealSeconds{1};
  }
  mostrarSegundos(0);
  reiniciar();
}

}  // namespace tiltway
