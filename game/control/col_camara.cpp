/*
 * The hand-over sets the camera's facing and the ball; update() then only moves the camera.
 */
#include "game/control/col_camara.h"

#include "engine/core/fields.h"
#include "game/play/partida.h"

namespace tiltway {

void ColCamara::describe(tw::Fields& f) {
  f.field("Camara", Camara);
  f.field("Bola", Bola);
  f.field("MPartidas", MPartidas);
  f.operation("obtenerBola", [this] { obtenerBola(); });
}

void ColCamara::obtenerBola() {
  if (Camara) Camara->transform().setEulerAngles(kOrientacion);
  Partida* mp = MPartidas.get();
  // With no match flow this clears the ball, and update() leaves the camera in place.
  Bola = mp ? mp->bola() : nullptr;
}

void ColCamara::update() {
  // The offset ignores the ball's rotation: a ball at (2, 1, 3) puts the camera at (17, 5, 3).
  if (Bola && Camara) Camara->transform().setPosition(Bola->transform().position() + kDesplazamiento);
}

}  // namespace tiltway
