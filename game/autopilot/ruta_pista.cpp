#include "game/autopilot/ruta_pista.h"

#include <algorithm>
#include <cmath>

#include "game/autopilot/ruta_modulo.h"
#include "game/play/recta_cinco.h"

namespace tiltway {

namespace {

// The attach point of a module: four levels down on the start module, two on the others.
tw::Transform* unionDe(tw::GameObject& modulo, bool inicio) {
  return inicio ? modulo.transform().childPath({0, 0, 0, 0}) : modulo.transform().childPath({0, 0});
}

// The collider of a vanishing section on the piece, looked for below the piece but not in the
// pieces that hang on its attach point.
tw::Collider* tramoQueDesaparece(tw::GameObject& obj, const tw::Transform* union_) {
  if (RectaCinco* recta = obj.getComponent<RectaCinco>()) return recta->collider.get();
  for (std::size_t i = 0; i < obj.childCount(); ++i) {
    tw::GameObject& hijo = obj.child(i);
    if (&hijo.transform() == union_) continue;
    if (tw::Collider* t = tramoQueDesaparece(hijo, union_)) return t;
  }
  return nullptr;
}

// Horizontal part of a vector.
tw::Vec3 plano(tw::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

RutaPista RutaPista::leer(tw::GameObject& mapa) {
  RutaPista ruta;
  tw::GameObject* modulo = &mapa;
  bool inicio = true;
  for (int n = 0; modulo; ++n, inicio = false) {
    ruta.modulos_ = n + 1;
    tw::Transform* union_ = unionDe(*modulo, inicio);
    tw::GameObject* marco = union_ && union_->parent() ? &union_->parent()->gameObject() : modulo;
    if (const auto* linea = modulo->getComponent<RutaModulo>()) {
      tw::Collider* tramo = linea->Espera >= 0 ? tramoQueDesaparece(*modulo, union_) : nullptr;
      for (std::size_t i = 0; i + 2 < linea->Puntos.size(); i += 3) {
        PuntoRuta p;
        p.marco = marco;
        p.local = {linea->Puntos[i], linea->Puntos[i + 1], linea->Puntos[i + 2]};
        const std::size_t k = i / 3;
        p.limite = k < linea->Velocidades.size() ? linea->Velocidades[k] : 0;
        if (static_cast<int>(k) == linea->Espera) p.tramo = tramo;
        p.modulo = n;
        ruta.puntos_.push_back(p);
      }
    }
    // The next piece hangs on the attach point, which ends this piece's line.
    tw::GameObject* siguiente = union_ && union_->childCount() > 0 ? &union_->child(0)->gameObject() : nullptr;
    if (siguiente) {
      PuntoRuta p;
      p.marco = &union_->gameObject();
      p.modulo = n;
      ruta.puntos_.push_back(p);
    }
    modulo = siguiente;
  }
  std::vector<tw::Vec3> mundo;
  ruta.enMundo(mundo);
  for (std::size_t i = 1; i < mundo.size(); ++i)
    ruta.puntos_[i].distancia = ruta.puntos_[i - 1].distancia + glm::length(mundo[i] - mundo[i - 1]);
  return ruta;
}

void RutaPista::enMundo(std::vector<tw::Vec3>& out) const {
  out.resize(puntos_.size());
  for (std::size_t i = 0; i < puntos_.size(); ++i) out[i] = puntos_[i].mundo();
}

PosicionRuta RutaPista::seguir(const std::vector<tw::Vec3>& mundo, tw::Vec3 p, PosicionRuta antes) const {
  PosicionRuta r = antes;
  if (mundo.size() < 2) return r;
  const std::size_t ultimo = mundo.size() - 2;
  r.segmento = std::min(r.segmento, ultimo);
  auto parametro = [&](std::size_t i) {
    const tw::Vec3 d = mundo[i + 1] - mundo[i];
    const float l2 = glm::dot(d, d);
    return l2 > 1e-6f ? glm::dot(p - mundo[i], d) / l2 : 1.f;
  };
  // Forward while the ball is past the end of its segment, back (one at a time) while it is
  // before the start of it.
  for (int pasos = 0; pasos < 4; ++pasos) {
    const float t = parametro(r.segmento);
    if (t > 1 && r.segmento < ultimo)
      ++r.segmento;
    else if (t < 0 && r.segmento > 0 && parametro(r.segmento - 1) < 1)
      --r.segmento;
    else
      break;
  }
  const std::size_t i = r.segmento;
  const float t = std::clamp(parametro(i), 0.f, 1.f);
  const float largoTramo = puntos_[i + 1].distancia - puntos_[i].distancia;
  r.distancia = puntos_[i].distancia + t * largoTramo;
  const tw::Vec3 d = plano(mundo[i + 1] - mundo[i]);
  const float ld = glm::length(d);
  if (ld > 1e-4f) {
    const tw::Vec3 derecha = glm::cross(d / ld, tw::Vec3{0, 1, 0});
    r.lateral = glm::dot(plano(p - mundo[i]), derecha);
  }
  return r;
}

tw::Vec3 RutaPista::puntoA(const std::vector<tw::Vec3>& mundo, float metros) const {
  if (mundo.empty()) return tw::Vec3{0};
  if (metros <= 0) return mundo.front();
  for (std::size_t i = 1; i < mundo.size(); ++i) {
    if (puntos_[i].distancia >= metros) {
      const float l = puntos_[i].distancia - puntos_[i - 1].distancia;
      const float t = l > 1e-6f ? (metros - puntos_[i - 1].distancia) / l : 1.f;
      return mundo[i - 1] + (mundo[i] - mundo[i - 1]) * t;
    }
  }
  return mundo.back();
}

}  // namespace tiltway
