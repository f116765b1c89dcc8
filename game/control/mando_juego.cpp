/*
 * Turns gamepad presses into button clicks, keeping at most one button focused through enfocar.
 * Each update first drops a focus that can no longer be pressed, then handles Start, the arrows
 * and finally A, so an arrow and A in the same frame click the newly focused button. Both the
 * focus check and the search for a neighbour use the engine's list of reachable controls.
 */
#include "game/control/mando_juego.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/ui/placement.h"

namespace tiltway {

void MandoJuego::describe(tw::Fields& f) {
  f.field("botonPausa", botonPausa);
  f.field("enfocado", enfocado);
}

// On screen and not behind anything a press would land on first (an open notice, a panel).
bool MandoJuego::enPantalla(const tw::Button& b) const {
  auto* input = engine().service<tw::Input>();
  if (!input || !b.interactable) return false;
  const auto alcance = tw::reachableControls(engine().scene(), input->state().screen());
  return std::find(alcance.begin(), alcance.end(), &b.gameObject()) != alcance.end();
}

void MandoJuego::enfocar(tw::Button* b) {
  // The old focus is cleared before the new one is set, so focusing the same button again leaves
  // it focused. A null b just clears the focus.
  if (enfocado) enfocado->focused = false;
  enfocado = Handle<tw::Button>(b);
  if (b) b->focused = true;
}

// The nearest button a press could reach that way; with none focused yet, the top-left one.
void MandoJuego::mover(Vec2 direccion) {
  // The input service is used unchecked here because update returns early without one.
  const tw::ScreenShape pantalla = engine().service<tw::Input>()->state().screen();
  std::vector<tw::Button*> botones;
  for (tw::GameObject* o : tw::reachableControls(engine().scene(), pantalla))
    if (auto* b = o->getComponent<tw::Button>()) botones.push_back(b);
  const auto desde = enfocado ? tw::widgetScreenRect(enfocado->gameObject(), pantalla) : std::nullopt;
  tw::Button* mejor = nullptr;
  float menor = std::numeric_limits<float>::max();
  for (tw::Button* b : botones) {
    if (b == enfocado.get() || !b->interactable) continue;
    auto rect = tw::widgetScreenRect(b->gameObject(), pantalla);
    if (!rect) continue;
    // With no starting rectangle, the smallest x + y of the centre wins, which favours the
    // top-left corner.
    float coste = rect->center().x + rect->center().y;
    if (desde) {
      const Vec2 d = rect->center() - desde->center();
      const float avance = glm::dot(d, direccion);
      // Buttons level with the focused one or behind it are not candidates.
      if (avance <= 0) continue;
      // The split into forward and sideways parts needs a direction of length 1. Going right, a
      // button at (100, 0) costs 100 and one at (60, 40) costs 60 + 2 * 40 = 140, so the first
      // wins.
      coste = avance + 2 * glm::length(d - avance * direccion);  // straight ahead before aside
    }
    if (coste < menor) menor = coste, mejor = b;
  }
  // With nothing that way, the focus stays where it is.
  if (mejor) enfocar(mejor);
}

void MandoJuego::update() {
  auto* input = engine().service<tw::Input>();
  if (!input) return;
  const tw::GamepadState& pad = input->state().gamepad;
  if (enfocado && !enPantalla(*enfocado)) enfocar(nullptr);  // its menu closed
  if (pad.down("start") && botonPausa)
    if (auto* pausa = botonPausa->getComponent<tw::Button>(); pausa && enPantalla(*pausa)) pausa->click();
  const struct {
    const char* boton;
    Vec2 direccion;
  } flechas[] = {{"up", {0, -1}}, {"down", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
  for (auto& f : flechas)
    if (pad.down(f.boton)) mover(f.direccion);
  if (pad.down("a") && enfocado) enfocado->click();
}

}  // namespace tiltway
