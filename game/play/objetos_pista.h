#pragma once
// What the objects on the track share: they recognise the ball by its tag and reach the match
// flow through the scene object that carries it.

#include <string_view>

#include "game/common/common.h"

namespace tiltway {

class MenuPartidas;
class Partida;

inline constexpr std::string_view kEtiquetaBola = "Bolas";
inline constexpr std::string_view kContenedorPartidas = "ContainerMenuPartidas";

// True for the ball of the match (and only for it).
inline bool esBola(const GameObject& otro) { return otro.compareTag(kEtiquetaBola); }

// The match flow on "ContainerMenuPartidas"; empty when the scene has none (a track shown
// outside a match, a test of one piece).
Handle<MenuPartidas> buscarMenuPartidas(Engine& engine);
// The same, as the features around a match see it.
Handle<Partida> buscarPartida(Engine& engine);

}  // namespace tiltway
