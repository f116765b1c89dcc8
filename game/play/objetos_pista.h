#pragma once
// What the objects on the track share: they recognise the ball by its tag and reach the match
// flow through the scene object that carries it.

#include <string_view>

#include "game/common/common.h"

namespace tiltway {

class Partida;

inline constexpr std::string_view kEtiquetaBola = "Bolas";
inline constexpr std::string_view kContenedorPartidas = "ContainerMenuPartidas";

// True for the ball of the match (and only for it).
inline bool esBola(const GameObject& otro) { return otro.compareTag(kEtiquetaBola); }

// The match on "ContainerMenuPartidas"; empty when the scene has none (a track shown outside a
// match, a test of one piece).
Handle<Partida> buscarPartida(Engine& engine);

}  // namespace tiltway
