/*
 * Rocks the object about its resting rotation: while active, each update adds the game delta to a
 * private clock, turns that clock into a tilt blended between two neighbouring poses and applies
 * it on top of the rest pose.
 */
#include "game/settings/animacion_movil.h"
#include "engine/core/fields.h"

#include <cmath>

namespace tiltway {

void AnimacionMovil::describe(tw::Fields& f) {
  f.field("activa", activa);
  f.field("reposo", reposo);
  f.field("inclinaciones", inclinaciones);
  f.field("segundosPorPose", segundosPorPose);
}

Vec3 AnimacionMovil::inclinacionEn(double segundos) const {
  const std::size_t poses = inclinaciones.size() / 3;
  if (poses == 0 || segundosPorPose <= 0) return Vec3(0);
  const double enPoses = std::fmod(segundos / segundosPorPose, static_cast<double>(poses));
  // With four poses of 0.8 s, 3.0 s gives enPoses 3.75: from pose 3 back to pose 0, k 0.75, eased
  // to about 0.84.
  const std::size_t desde = static_cast<std::size_t>(enPoses);
  const std::size_t hasta = (desde + 1) % poses;
  const float k = static_cast<float>(enPoses - static_cast<double>(desde));
  const float suave = k * k * (3 - 2 * k);  // eases out of one pose and into the next
  auto pose = [&](std::size_t i) {
    return Vec3(inclinaciones[3 * i], inclinaciones[3 * i + 1], inclinaciones[3 * i + 2]);
  };
  return pose(desde) + (pose(hasta) - pose(desde)) * suave;
}

void AnimacionMovil::update() {
  if (!activa) return;
  tiempo_ += engine().time().deltaTime;
  transform().setLocalRotation(tw::quatFromEuler(reposo) * tw::quatFromEuler(inclinacionEn(tiempo_)));
}

}  // namespace tiltway
