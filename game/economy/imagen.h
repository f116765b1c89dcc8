#pragma once
// Pictures that stand for a reward (the day-7 ball or tickets, the event prizes) are set with
// the scene as images; a panel shows one by taking over its look.
#include "engine/ui/ui.h"

namespace tiltway {

inline void mostrarImagen(const tw::Handle<tw::Image>& destino, const tw::Handle<tw::Image>& origen) {
  if (!destino || !origen) return;
  destino->sprite = origen->sprite;
  destino->color = origen->color;
  destino->rounding = origen->rounding;
}

}  // namespace tiltway
