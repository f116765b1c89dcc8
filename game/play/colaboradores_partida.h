#pragma once
// What the match flow and the checkpoints ask of features that build on this folder: the daily
// reward (game/economy), the shop (game/economy), the block boards (game/online), the second-life
// video and the banner (game/ads). Their classes derive from these bases, so the references here are typed and
// set by the scene without this folder knowing (or including) them.

#include <functional>

#include "engine/core/core.h"
#include "game/play/controles_partida.h"

namespace tiltway {

// The seasonal event, as the match flow asks for it when it becomes active: the track's prize
// piece is then the gift box instead of the coin.
class EventoDeTemporada : public tw::Behaviour {
 public:
  // Settled on the first ask, which may come before the event's own object has woken.
  virtual bool enEvento() = 0;
};

// The shop, opened by the checkpoints' button during a match on the page where the checkpoint
// skill is sold; the match stays paused behind it, and `alCerrar` runs when the player closes
// it (balances and skills may have changed meanwhile).
class TiendaDePartida : public tw::Behaviour {
 public:
  virtual void abrirEnPartida(std::function<void()> alCerrar) = 0;
};

// A ranking board of a block of ten tracks: a won match that completes the block has it take the
// new total and then show the player's place.
class TableroDeBloque : public tw::Behaviour {
 public:
  virtual void actualizarDesdePartida() = 0;
};

// The defeat panel's second-life video: it takes the track back a few seconds through the tilt
// controller of the track, which hands itself over on every new track.
class SegundaVidaDePartida : public tw::Behaviour {
 public:
  virtual void controlDeLaPista(ControlDePartida& control) = 0;
};

// The banner ad shown during a match.
class BannerDePartida : public tw::Behaviour {
 public:
  virtual void activarBanner() = 0;
  virtual void desactivarBanner() = 0;
};

}  // namespace tiltway
