#include "game/control/autopiloto.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "game/play/recta_cinco.h"

namespace tiltway {

namespace {
constexpr float kGrados = 180.f / 3.14159265f;
// Acceleration of a rolling ball per unit of floor lean (sine of the angle): 5/7 of gravity.
constexpr float kAceleracionPorInclinacion = 9.81f * 5.f / 7.f;
// Past this error in velocity (m/s) the autopilot turns at the strong rate, past the small one
// at the weak rate; below, it holds the track as it is.
constexpr float kErrorFuerte = 0.45f;
constexpr float kErrorDebil = 0.08f;
constexpr float kLecturasCandidatas[] = {0.03f, 0.08f, 0.125f, 0.16f, 0.3f, 0.5f, 0.8f};
// Metres past a waiting point within which the ball still goes back to it.
constexpr float kMargenEspera = 1.6f;
// Finger drags stay in the lower half of the screen, away from its edges.
constexpr float kMargenDedo = 60;

tw::Vec3 plano(tw::Vec3 v) { return {v.x, 0, v.z}; }

// The cycle of a vanishing section, counted from the track's creation: solid, blinking (still
// solid), gone, back.
constexpr float kHastaDesaparecer = RectaCinco::kSolida + 2 * RectaCinco::kParpadeos * RectaCinco::kParpadeo;
constexpr float kCiclo = kHastaDesaparecer + RectaCinco::kAusente + RectaCinco::kDeVuelta;
}  // namespace

Autopiloto::Autopiloto(tw::Engine& engine, tw::ScriptedInput& manos, MandosAutopiloto mandos, EstiloAutopiloto estilo)
    : engine_(engine), manos_(manos), mandos_(mandos), estilo_(estilo) {
  calibrar();
}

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

void Autopiloto::seguir(tw::GameObject& mapa, tw::GameObject& raiz, tw::GameObject& bola, double creadaEn) {
  ruta_ = RutaPista::leer(mapa);
  raiz_ = &raiz;
  bola_ = &bola;
  cuerpo_ = bola.getComponent<tw::Rigidbody>();
  creadaEn_ = creadaEn;
  pos_ = {};
  banderas_ = {};
  soltar();
}

void Autopiloto::soltar() {
  entrada_ = {0, 0};
  manos_.setAcceleration({0, 0, -1});
  if (dedoAbajo_) manos_.touchEnd(dedo_);
  dedoAbajo_ = false;
}

bool Autopiloto::alFinal() const { return !ruta_.vacia() && pos_.distancia >= ruta_.largo() - 0.6f; }

// Whether a ball now at `distancia`, rolling at `velocidad`, gets across the vanishing section
// after the waiting point before it goes.
bool Autopiloto::tramoSeguro(const PuntoRuta& espera, float distancia, float velocidad) const {
  if (!espera.tramo) return true;
  if (!espera.tramo->enabled) return false;
  const double edad = engine_.time().time - creadaEn_;
  const double enCiclo = std::fmod(std::max(0.0, edad), static_cast<double>(kCiclo));
  // Back after a gap, the section stays for the return time and a whole solid time; on the
  // first round only for the solid time.
  const double hastaQueSeVa = enCiclo < kHastaDesaparecer ? kHastaDesaparecer - enCiclo : kCiclo - enCiclo + kHastaDesaparecer;
  const auto& pts = ruta_.puntos();
  const std::size_t j = static_cast<std::size_t>(&espera - pts.data());
  const float fin = (j + 1 < pts.size() ? pts[j + 1].distancia : espera.distancia) + 0.6f;
  const float cruce = (fin - distancia) / std::max(velocidad, 1.6f) + 1.5f;
  return hastaQueSeVa > cruce;
}

// The speed wanted where the ball is: the top speed, the limit of the stretch it is on, and low
// enough to slow down in time for every slower stretch, waiting point and the end ahead.
float Autopiloto::velocidadObjetivo(float velocidad) {
  const auto& pts = ruta_.puntos();
  const float s = pos_.distancia;
  const float a2 = 2 * estilo_.frenada;
  float v = estilo_.crucero;
  volverA_ = -1;
  auto antesDe = [&](float destino, float limite) {
    v = std::min(v, std::sqrt(limite * limite + a2 * std::max(0.f, destino - s)));
  };
  // Coming to a stop is planned more gently: there is no room for an overshoot.
  auto paradaEn = [&](float destino) {
    v = std::min(v, std::sqrt(2 * estilo_.frenadaParada * std::max(0.f, destino - s)));
  };
  for (std::size_t j = 0; j < pts.size(); ++j) {
    const PuntoRuta& p = pts[j];
    if (j + 1 < pts.size() && pts[j + 1].distancia < s) continue;  // behind the ball
    if (2 * estilo_.frenadaParada * (p.distancia - s) > estilo_.crucero * estilo_.crucero) break;
    if (p.limite > 0) {
      if (j <= pos_.segmento) v = std::min(v, p.limite);
      else antesDe(p.distancia, p.limite);
    }
    // A vanishing section that is gone, or will be before the ball is across: stop at the
    // waiting point, and come back to it when a little past it.
    if (p.tramo && s < p.distancia + kMargenEspera && !tramoSeguro(p, s, velocidad)) {
      paradaEn(p.distancia);
      if (s > p.distancia) volverA_ = p.distancia;
    }
  }
  paradaEn(ruta_.largo());
  return v;
}

tw::Vec3 Autopiloto::normalDelSuelo() const {
  const tw::Vec3 arriba = raiz_->transform().up();
  auto* fisica = engine_.service<tw::PhysicsWorld>();
  if (!fisica) return arriba;
  const tw::Vec3 p = bola_->transform().position();
  auto hit = fisica->raycast(p - tw::Vec3{0, 0.52f, 0}, {0, -1, 0}, 0.6f);
  // Ramps lean the floor a few degrees off the track; ridges and border edges much more,
  // and those say nothing about where the ball will roll.
  if (hit && glm::dot(hit->normal, arriba) > std::cos(20 / kGrados)) return hit->normal;
  return arriba;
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
  const float restante = deshacer > 1e-4f
                             ? kAceleracionPorInclinacion * inclinacion * std::abs(inclinacion) / (2 * deshacer)
                             : 0;
  const float sigma = error - restante;
  float deseado = 0;
  if (std::abs(sigma) > kErrorFuerte) deseado = std::copysign(2.5f * mandos_.omega, sigma);
  else if (std::abs(sigma) > kErrorDebil) deseado = std::copysign(mandos_.omega, sigma);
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

void Autopiloto::paso() {
  if (!bola_ || !raiz_ || !cuerpo_ || ruta_.vacia()) return;
  const float dt = engine_.time().deltaTime;
  if (dt <= 0) {  // frozen (a panel is up): hands still
    if (mandos_.esquema == EsquemaControl::Inclinacion) inclinar(0, 0);
    return;
  }
  ruta_.enMundo(mundo_);
  const tw::Vec3 p = bola_->transform().position();
  const tw::Vec3 v = plano(cuerpo_->velocity());
  pos_ = ruta_.seguir(mundo_, p, pos_);

  const float rapidez = glm::length(v);
  float objetivo = velocidadObjetivo(rapidez);
  float meta = pos_.distancia;  // the route distance it heads for (ahead, or back for a run-up)
  // Stuck: back up a few metres and come again faster.
  if (carrerilla_ < 0) {
    quieto_ = rapidez < 0.25f && objetivo > 0.8f ? quieto_ + dt : 0;
    if (quieto_ > 1.5f) carrerilla_ = std::max(0.f, pos_.distancia - 3.f), tiempoCarrerilla_ = 0, quieto_ = 0;
  }
  if (carrerilla_ >= 0) {
    tiempoCarrerilla_ += dt;
    const float falta = pos_.distancia - carrerilla_;
    if (falta < 0.3f || tiempoCarrerilla_ > 5) carrerilla_ = -1;
    else meta = carrerilla_, objetivo = std::min(2.f, std::sqrt(2 * estilo_.frenada * falta));
  }
  const bool atras = carrerilla_ >= 0 || volverA_ >= 0;
  if (carrerilla_ < 0 && volverA_ >= 0) {
    meta = volverA_;
    objetivo = std::min(1.f, std::sqrt(2 * estilo_.frenada * (pos_.distancia - volverA_)));
  }
  tw::Vec3 deseada{0};
  if (atras) {
    const tw::Vec3 hacia = plano(ruta_.puntoA(mundo_, meta) - p);
    const float lh = glm::length(hacia);
    if (lh > 1e-4f) deseada = hacia * (objetivo / lh);
  } else {
    // Along the route as it runs a little ahead (nearer when slow, so tight stretches are
    // followed closely), and back toward its line when off it.
    const float adelante = std::clamp(0.8f + 0.5f * objetivo, 1.2f, 3.5f);
    const tw::Vec3 aqui = ruta_.puntoA(mundo_, meta);
    tw::Vec3 rumbo = plano(ruta_.puntoA(mundo_, meta + adelante) - aqui);
    if (glm::length(rumbo) < 0.05f) rumbo = plano(mundo_[pos_.segmento + 1] - mundo_[pos_.segmento]);
    const float lr = glm::length(rumbo);
    if (lr > 1e-4f) {
      rumbo /= lr;
      const tw::Vec3 derecha = glm::cross(rumbo, tw::Vec3{0, 1, 0});
      const float fuera = glm::dot(plano(p - aqui), derecha);
      const float haciaLinea = std::clamp(-estilo_.vueltaALaLinea * fuera, -estilo_.lateralMax, estilo_.lateralMax);
      deseada = rumbo * objetivo + derecha * haciaLinea;
    }
  }
  const tw::Vec3 error = deseada - v;

  const tw::Vec3 n = normalDelSuelo();
  lectura_ = {objetivo, deseada, n};
  if (mandos_.esquema == EsquemaControl::Tactil) {
    arrastrar(giroTactil(error.x, n.x), giroTactil(error.z, n.z), dt);
    return;
  }
  // Turning about +X (reading x) leans the floor toward +Z; about +Z (reading y) toward -X.
  const bool frenar = rapidez > objetivo + 1.f;
  const float lecturaX = elegirLectura(error.z, n.z, true, 1, frenar);
  const float lecturaY = elegirLectura(error.x, n.x, false, -1, frenar);
  inclinar(lecturaX, lecturaY);
}

}  // namespace tiltway
