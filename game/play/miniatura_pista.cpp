/*
 * Shows a live model of one track's code in the menu. Once a frame update() asks aLaVista()
 * whether the model may show, picks the code with codigoQueToca() and rebuilds only when that
 * differs from CodigoMostrado. construir() makes the model and measures radio_, which colocar()
 * needs to scale it to the icon. quitar() takes it down and empties CodigoMostrado, so the next
 * visible frame builds it again.
 */
#include "game/play/miniatura_pista.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/render/render.h"
#include "game/common/claves.h"
#include "game/common/codigo_mapa.h"
#include "game/play/partida.h"

namespace tiltway {

void MiniaturaPista::describe(tw::Fields& f) {
  f.field("MPartidas", MPartidas);
  f.field("Camara", Camara);
  f.field("Rotulo", Rotulo);
  f.field("Desplazamiento", Desplazamiento);
  f.field("Diaria", Diaria);
  f.field("Giro", Giro);
  f.field("Inclinacion", Inclinacion);
  f.field("Distancia", Distancia);
  f.field("Relleno", Relleno);
  f.field("CodigoMostrado", CodigoMostrado);
}

// On show while the track menu is up and no match is on.
bool MiniaturaPista::aLaVista() const {
  // pistaEnJuego() is asked as well as enCurso(), so a track still held by the match also keeps
  // the model away.
  if (!MPartidas || MPartidas->enCurso() || MPartidas->pistaEnJuego()) return false;
  // An icon shrunk to a hundredth of its size or less counts as hidden even while its object is
  // active.
  return gameObject().activeInHierarchy() && gameObject().transform().lossyScale().x > 0.01f;
}

std::string MiniaturaPista::codigoQueToca() const {
  if (Diaria) return claves::leer(almacen(engine()), claves::CodigoPartidaDiaria);
  // Track numbers start at 1 and the table at 0. With track 1 shown, the icon with Desplazamiento
  // -1 asks for track 0 and gets an empty code, so it has no model.
  const int pista = MPartidas->pistaMostrada() + Desplazamiento;
  const auto& codigos = MPartidas->codigosCampania();
  if (pista < 1 || pista > static_cast<int>(codigos.size())) return {};
  return codigos[static_cast<std::size_t>(pista - 1)];
}

void MiniaturaPista::update() {
  if (!aLaVista()) {
    quitar();
    return;
  }
  const std::string codigo = codigoQueToca();
  if (codigo != CodigoMostrado) construir(codigo);
  activar(Rotulo, bool(soporte_));
  if (!soporte_) return;
  // Unscaled time keeps the model turning while game time is frozen. At 40 degrees a second a turn
  // takes 9 s, and fmod keeps the angle small enough to stay precise.
  angulo_ = std::fmod(angulo_ + Giro * engine().time().unscaledDeltaTime, 360.f);
  colocar();
}

// The track is built where every track is built, then hung below the turning support with its
// centre on the support, and left with nothing but its meshes, in its own colours.
void MiniaturaPista::construir(const std::string& codigo) {
  quitar();
  // Noted after quitar(), which clears it, and before the code is read: a code that cannot be read
  // is then tried once, not on each frame.
  CodigoMostrado = codigo;
  const LecturaCodigo l = MPartidas->leerCodigo(codigo);
  if (!l.valido()) return;
  tw::Scene& scene = engine().scene();
  GameObject* pista = construirPista(scene, MPartidas->modulosDePista(), l.codigo.numeros);
  if (!pista) return;
  std::vector<tw::MeshRenderer*> mallas;
  pista->getComponentsInChildren(mallas);
  Vec3 minimo{1e9f}, maximo{-1e9f};
  for (tw::MeshRenderer* m : mallas) {
    const Vec3 p = m->transform().position();
    minimo = glm::min(minimo, p);
    maximo = glm::max(maximo, p);
  }
  const Vec3 centro = mallas.empty() ? Vec3{0} : (minimo + maximo) * 0.5f;
  // Half the diagonal of the box around the mesh positions: a spread of 30 by 0 by 40 gives 25.
  // The floor of 1 keeps colocar() from dividing by zero when the meshes share one point.
  radio_ = std::max(1.f, glm::length(maximo - minimo) * 0.5f);

  auto colorDe = [&](int i) { return MPartidas->colores()[static_cast<std::size_t>(i)]; };
  const Partida::Materiales materiales = MPartidas->materiales();
  const tw::Material* pista1 = materiales.pista;
  const tw::Material* pista2 = materiales.pista2;
  const tw::Material* borde = materiales.borde;
  for (tw::MeshRenderer* m : mallas) {
    const tw::Material* mat = m->material();
    // Materials are told apart by address, and the colour is set on the renderer, so the shared
    // material keeps its own.
    if (mat && (mat == pista1 || mat == pista2))
      m->overrideColor = true, m->color = colorDe(l.codigo.colorPista);
    else if (mat && mat == borde)
      m->overrideColor = true, m->color = colorDe(l.codigo.colorBorde);
  }
  std::vector<GameObject*> todos{pista};
  // The list grows while it is walked, which reaches the whole tree; an index stays valid when
  // push_back moves the elements.
  for (std::size_t i = 0; i < todos.size(); ++i) {
    for (const auto& c : todos[i]->components())
      if (!dynamic_cast<tw::MeshRenderer*>(c.get())) scene.destroy(*c);
    for (std::size_t k = 0; k < todos[i]->childCount(); ++k) todos.push_back(&todos[i]->child(k));
  }

  std::unique_ptr<GameObject> soporte = scene.makeDetached("Miniatura" + gameObject().name());
  soporte_ = &scene.adopt(std::move(soporte));
  pista->transform().setParent(&soporte_->transform(), false);
  pista->transform().setLocalPosition(-centro);
  colocar();
}

// In front of the camera, through the centre of the icon's rectangle; it turns about the
// vertical, so its whole length fits the icon's width.
void MiniaturaPista::colocar() {
  auto* plataforma = engine().service<tw::Platform>();
  tw::Camera* camara = Camara ? Camara->getComponent<tw::Camera>() : nullptr;
  if (!plataforma || !camara) return;
  const Vec2 pantalla = plataforma->screenSize();
  // The screen's points and safe area as the input reads them, in the platform's pixels.
  auto* input = engine().service<tw::Input>();
  const tw::ScreenShape forma = input ? input->state().screen().inUnits(pantalla) : tw::ScreenShape(pantalla);
  const auto rect = tw::widgetScreenRect(gameObject(), forma);
  if (!rect || pantalla.y <= 0) return;
  const float mitad = std::tan(glm::radians(camara->fieldOfView) * 0.5f);
  const float aspecto = pantalla.x / pantalla.y;
  // Pixels to the range -1 to 1, with y flipped because the screen's y grows downward: a centre at
  // three quarters of the width gives x = 0.5.
  const Vec2 ndc{rect->center().x / pantalla.x * 2 - 1, 1 - rect->center().y / pantalla.y * 2};
  const tw::Transform& c = camara->transform();
  const Vec3 direccion = c.rotation() * Vec3{ndc.x * mitad * aspecto, ndc.y * mitad, 1};
  // The view is 2 * Distancia * mitad high at that distance. With a 60 degree field and Distancia
  // 16 that is about 18.5 units, so an icon 200 pixels wide on a screen 1000 high spans 3.7; with
  // radio_ 25 and Relleno 0.9 the scale is about 0.067.
  const float ancho = rect->size().x / pantalla.y * 2 * Distancia * mitad;  // world units
  const float escala = Relleno * ancho * 0.5f / radio_;
  tw::Transform& s = soporte_->transform();
  s.setPosition(c.position() + direccion * Distancia);
  // The spin applies first and the lean second, about the camera's right, so the model leans the
  // same way at each angle of its turn.
  s.setRotation(tw::angleAxis(Inclinacion, c.right()) * tw::angleAxis(angulo_, Vec3{0, 1, 0}));
  s.setLocalScale(Vec3{escala});
}

// Runs on each frame out of view, so it must do no harm with nothing built.
void MiniaturaPista::quitar() {
  if (soporte_) engine().scene().destroy(*soporte_);
  activar(Rotulo, false);
  soporte_.reset();
  CodigoMostrado.clear();
}

}  // namespace tiltway
