/*
 * Follows the ball by setting the camera's position to the ball's plus a fixed offset at every
 * update, once obtenerBola has taken the ball and set the view direction.
 */
#include "game/control/col_camara.h"

#include "game/play/menu_partidas.h"

namespace tiltway {

void ColCamara::describe(tw::Fields& f) {
  f.field("Camara", Camara);
  f.field("Bola", Bola);
  f.field("MPartidas", MPartidas);
  f.operation("obtenerBola", [this] { obtenerBola(); });
}

void ColCamara::obtenerBola() {
  if (Camara) Camara->transform().setEulerAngles(kOrientacion);
  MenuPartidas* mp = MPartidas.get();
  Bola = mp ? mp->Bola : Handle<GameObject>();
}

void ColCamara::update() {
  if (Bola && Camara) Camara->transform().setPosition(Bola->transform().position() + kDesplazamiento);
}

}  // namespace tiltway
