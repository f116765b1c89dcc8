#pragma once
// The rewind history of a match: the last frames of the track's pose, the ball's position and
// the match clock, so a respawn can put everything back a moment before a fall. A fixed ring of
// slots: recording a frame overwrites the oldest one and allocates nothing.

#include <array>
#include <cstddef>

#include "engine/core/core.h"

namespace tiltway {

struct FotoPartida {
  tw::Vec3 MapaPos{0};  // world position of the recorded track object
  tw::Vec3 MapaRot{0};  // its world Euler angles, degrees
  tw::Vec3 BolaPos{0};  // world position of the ball
  float tiempo = 0;     // the match clock, seconds
};

class HistorialRebobinado {
 public:
  static constexpr std::size_t kEntradas = 89;

  // Every slot takes the same frame (the start of a match).
  void llenar(const FotoPartida& f) {
    slots_.fill(f);
    inicio_ = 0;
  }
  // Appends the newest frame and drops the oldest.
  void agregar(const FotoPartida& f) {
    slots_[inicio_] = f;
    inicio_ = (inicio_ + 1) % kEntradas;
  }
  // Entry i, oldest first (0 is the oldest, kEntradas - 1 the newest).
  const FotoPartida& operator[](std::size_t i) const { return slots_[(inicio_ + i) % kEntradas]; }
  const FotoPartida& masAntigua() const { return (*this)[0]; }
  const FotoPartida& masReciente() const { return (*this)[kEntradas - 1]; }
  static constexpr std::size_t size() { return kEntradas; }

 private:
  std::array<FotoPartida, kEntradas> slots_{};
  std::size_t inicio_ = 0;  // slot of the oldest entry
};

}  // namespace tiltway
