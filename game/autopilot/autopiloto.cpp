// The autopilot's decisions: where the ball is on the route, how fast it should go there and
// which velocity it wants next.
#include "game/autopilot/autopiloto.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "game/play/recta_cinco.h"

namespace tiltway {

namespace {
// Metres past a waiting point within which the ball still goes back to it.
constexpr float kMargenEspera = 1.9f;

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
  const double hastaQueSeVa =
      enCiclo < kHastaDesaparecer ? kHastaDesaparecer - enCiclo : kCiclo - enCiclo + kHastaDesaparecer;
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
  const float cuidado = estilo_.prudencia;
  float v = estilo_.crucero * cuidado;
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
      if (j <= pos_.segmento)
        v = std::min(v, p.limite * cuidado);
      else
        antesDe(p.distancia, p.limite * cuidado);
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

// The ball's velocity wanted now: along the route at the speed the stretch allows, back toward
// the line when off it; or back along the route for a run-up, or to a waiting point just passed.
tw::Vec3 Autopiloto::velocidadDeseada(tw::Vec3 p, float rapidez, float dt, float& objetivo) {
  objetivo = velocidadObjetivo(rapidez);
  float meta = pos_.distancia;  // the route distance it heads for (ahead, or back for a run-up)
  // Stuck: back up a few metres and come again faster.
  if (carrerilla_ < 0) {
    quieto_ = rapidez < 0.25f && objetivo > 0.8f ? quieto_ + dt : 0;
    if (quieto_ > 1.5f) carrerilla_ = std::max(0.f, pos_.distancia - 3.f), tiempoCarrerilla_ = 0, quieto_ = 0;
  }
  if (carrerilla_ >= 0) {
    tiempoCarrerilla_ += dt;
    const float falta = pos_.distancia - carrerilla_;
    if (falta < 0.3f || tiempoCarrerilla_ > 5)
      carrerilla_ = -1;
    else
      meta = carrerilla_, objetivo = std::min(2.f, std::sqrt(2 * estilo_.frenada * falta));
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
  return deseada;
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
  float objetivo = 0;
  const tw::Vec3 deseada = velocidadDeseada(p, rapidez, dt, objetivo);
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
