#pragma once
// The route of a built track: the racing lines of its pieces joined in the order the pieces hang
// on each other's attach points, from the ball's drop point to the stop behind the goal. Points
// are kept in their pieces' frames and read in the world on demand, so the route follows every
// turn of the track.

#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace tiltway {

struct PuntoRuta {
  tw::Handle<tw::GameObject> marco;  // the piece frame the point is given in
  tw::Vec3 local{0};
  float limite = 0;     // speed limit from here to the next point, m/s; 0: none
  float distancia = 0;  // metres along the route from its first point
  // A waiting point: the collider of the vanishing section just ahead (empty for others).
  tw::Handle<tw::Collider> tramo;
  int modulo = 0;  // position of the piece in the track, 0 for the start

  tw::Vec3 mundo() const { return marco ? marco->transform().transformPoint(local) : local; }
};

// Where the ball is along the route: segment i (points i and i + 1) and the metres from the start.
struct PosicionRuta {
  std::size_t segmento = 0;
  float distancia = 0;
  float lateral = 0;  // signed horizontal distance from the segment's line (+: to its right)
};

class RutaPista {
 public:
  // The route of the track whose start module is `mapa`; empty when no piece has a line.
  static RutaPista leer(tw::GameObject& mapa);

  const std::vector<PuntoRuta>& puntos() const { return puntos_; }
  bool vacia() const { return puntos_.size() < 2; }
  float largo() const { return puntos_.empty() ? 0 : puntos_.back().distancia; }
  int modulos() const { return modulos_; }

  // World positions of every point, as the track stands now.
  void enMundo(std::vector<tw::Vec3>& out) const;
  // Follows a ball at `p` from its last known place `antes` (the segment only moves forward
  // or back by one at a time, so a route that doubles back is never cut short).
  PosicionRuta seguir(const std::vector<tw::Vec3>& mundo, tw::Vec3 p, PosicionRuta antes) const;
  // The world point `metros` along the route.
  tw::Vec3 puntoA(const std::vector<tw::Vec3>& mundo, float metros) const;

 private:
  std::vector<PuntoRuta> puntos_;
  int modulos_ = 0;
};

}  // namespace tiltway
