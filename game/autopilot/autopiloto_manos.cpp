// The autopilot's hands: which accelerometer readings or finger drags give the turns of the
// track it wants, as the game's own steering law and touch controller will make them.
#include <algorithm>
#include <cmath>

#include "game/autopilot/autopiloto.h"

namespace tiltway {

namespace {
// Acceleration of a rolling ball per unit of floor lean (sine of the angle): 5/7 of gravity.
constexpr float kAceleracionPorInclinacion = 9.81f * 5.f / 7.f;
// Past this error in velocity (m/s) the autopilot turns at the strong rate, past the small one
// at the weak rate; below, it holds the track as it is.
constexpr float kErrorFuerte = 0.45f;
constexpr float kErrorDebil = 0.08f;
// Readings (times the sensitivity) tried when asking the law which turn rates it offers.
constexpr float kLecturasCandidatas[] = {0.03f, 0.08f, 0.125f, 0.16f, 0.3f, 0.5f, 0.8f};
// Finger drags stay in the lower half of the screen, away from its edges.
constexpr float kMargenDedo = 60;
}  // namespace

// The rates the steering law offers with these settings, found by asking the law itself, so
// any sensitivity (even one where weak readings cancel out) is played right.
void Autopiloto::calibrar() {
  niveles_.clear();
  niveles_.push_back({0, 0});
  const float escala = std::max(std::abs(mandos_.sensibilidad), 0.1f);
  for (float signo : {1.f, -1.f}) {
    for (float c : kLecturasCandidatas) {
      const float a = signo * c * escala;
      const float giro = leyInclinacion({a, 0}, mandos_.sensibilidad, mandos_.omega, 1, nullptr).sobreDerecha;
      const bool nuevo = std::none_of(niveles_.begin(), niveles_.end(),
                                      [&](const Nivel& n) { return std::abs(n.giro - giro) < 1e-4f; });
      if (nuevo) niveles_.push_back({giro, a});
    }
  }
}

// Whether a reading on one channel (x: about right, y: about forward) flips one of the
// controller's strong-tilt flags: each flip brakes the ball with a ramp of drag.
bool Autopiloto::vuelca(float lectura, bool canalX) const {
  BanderasInclinacion b = banderas_;
  leyInclinacion(canalX ? tw::Vec2{lectura, 0} : tw::Vec2{0, lectura}, mandos_.sensibilidad, mandos_.omega, 0, &b);
  return canalX ? b.xPlus != banderas_.xPlus : b.yPlus != banderas_.yPlus;
}

// The reading for one channel that turns the floor's lean along one world axis toward the
// velocity wanted (`signo` says which way the channel's turn leans it). The lean left when the
// error is gone keeps accelerating the ball while it is unwound, so the error is measured
// against the speed the unwinding will still add. A reading that would flip a strong-tilt flag
// costs a little more than a slower one, so the autopilot brakes the ball only when it must, or
// on purpose when it is going too fast.
float Autopiloto::elegirLectura(float error, float inclinacion, bool canalX, float signo, bool frenar) const {
  float masRapido = 0, masLento = 0;  // fastest turn of the lean each way
  for (const Nivel& n : niveles_) {
    masRapido = std::max(masRapido, signo * n.giro);
    masLento = std::min(masLento, signo * n.giro);
  }
  const float deshacer = 0.8f * (inclinacion > 0 ? -masLento : masRapido) / kGrados;
  const float restante =
      deshacer > 1e-4f ? kAceleracionPorInclinacion * inclinacion * std::abs(inclinacion) / (2 * deshacer) : 0;
  const float sigma = error - restante;
  float deseado = 0;
  if (std::abs(sigma) > kErrorFuerte)
    deseado = std::copysign(2.5f * mandos_.omega, sigma);
  else if (std::abs(sigma) > kErrorDebil)
    deseado = std::copysign(mandos_.omega, sigma);
  const float tope = std::sin(estilo_.inclinacionMax / kGrados);
  if (deseado * inclinacion > 0 && std::abs(inclinacion) >= tope) deseado = 0;
  const float recargo = frenar || !estilo_.evitarFrenadas ? 0 : 1.2f * mandos_.omega;
  const Nivel* mejor = nullptr;
  float mejorCoste = 0;
  for (const Nivel& n : niveles_) {
    const float coste = std::abs(signo * n.giro - deseado) + (vuelca(n.lectura, canalX) ? recargo : 0);
    if (!mejor || coste < mejorCoste - 1e-4f) mejor = &n, mejorCoste = coste;
  }
  return mejor ? mejor->lectura : 0;
}

float Autopiloto::giroTactil(float error, float inclinacion) const {
  const float u = 0.8f * estilo_.giroTactil / kGrados;
  const float sigma = error - kAceleracionPorInclinacion * inclinacion * std::abs(inclinacion) / (2 * u);
  float giro = std::clamp(sigma * 40.f, -estilo_.giroTactil, estilo_.giroTactil);
  const float tope = std::sin(estilo_.inclinacionMax / kGrados);
  if (giro * inclinacion > 0 && std::abs(inclinacion) >= tope) giro = 0;
  return giro;
}

void Autopiloto::inclinar(float lecturaX, float lecturaY) {
  entrada_ = {lecturaX, lecturaY};
  const float z = std::sqrt(std::max(0.f, 1 - entrada_.x * entrada_.x - entrada_.y * entrada_.y));
  manos_.setAcceleration({entrada_.x, entrada_.y, -z});
  leyInclinacion(entrada_, mandos_.sensibilidad, mandos_.omega, 0, &banderas_);
}

// The touch scheme turns the track by the pixels dragged: in the lower half a sideways drag
// leans it toward +Z, an upward one toward -X.
void Autopiloto::arrastrar(float giroX, float giroZ, float dt) {
  const float k = std::max(mandos_.gradosPorPixel, 1e-4f);
  const tw::Vec2 centro{mandos_.anchoPantalla / 2, mandos_.alturaPantalla / 4};
  if (!dedoAbajo_) {
    dedo_ = centro;
    manos_.touchBegin(dedo_);
    dedoAbajo_ = true;
    return;
  }
  const tw::Vec2 mueve{giroZ * dt / k, -giroX * dt / k};
  if (std::abs(mueve.x) < 0.01f && std::abs(mueve.y) < 0.01f) return;
  const tw::Vec2 nuevo = dedo_ + mueve;
  const bool fuera = nuevo.x < kMargenDedo || nuevo.x > mandos_.anchoPantalla - kMargenDedo ||
                     nuevo.y < kMargenDedo / 2 || nuevo.y > mandos_.alturaPantalla / 2 - kMargenDedo / 2;
  if (fuera) {  // lift the finger and put it down in the middle again
    manos_.touchEnd(dedo_);
    dedoAbajo_ = false;
    return;
  }
  dedo_ = nuevo;
  manos_.touchMove(dedo_);
}

}  // namespace tiltway
