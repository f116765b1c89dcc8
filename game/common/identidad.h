#pragma once
// Who this installation is on the leaderboard service: the player code under "CodigoJugador",
// drawn once from the system's secure source (never from the game's seeded generator, so two
// installations never share it) and kept for good, whatever name the player saves later.

#include "engine/store/store.h"

namespace tiltway {

inline constexpr int kCodigoJugadorMinimo = 1;
inline constexpr int kCodigoJugadorMaximo = 1000000000;

// The stored player code, or a new one written now (not saved: the caller saves it together with
// what it goes with, the name or a redemption).
int codigoJugador(tw::SettingsStore& store);

}  // namespace tiltway
