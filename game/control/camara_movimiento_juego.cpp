// The camera and touch controller during play: the gravity skill's charge, the in-match panels
// outside a match, and turning the track by dragging one finger.
#include <algorithm>
#include <iterator>

#include "engine/input/input.h"
#include "engine/replay/replay.h"
#include "game/common/repeticion.h"
#include "game/control/camara_movimiento.h"
#include "game/control/formato.h"
#include "game/play/partida.h"

namespace tiltway {

namespace {
void ponerRelleno(const Handle<tw::Image>& img, float v) {
  if (img) img->fillAmount = std::clamp(v, 0.f, 1.f);
}

}  // namespace

void CamaraMovimiento::update() {
  const tw::Time& t = engine().time();
  recargar(t.deltaTime, t.timeScale);
  // While game time is frozen nothing drains (and nothing divides by a zero scale).
  if (GastarGravedad && GravedadImage && t.timeScale != 0)
    ponerRelleno(GravedadImage, GravedadImage->fillAmount - t.deltaTime * kGastoPorSegundo / t.timeScale);

  Partida* mp = mPartidas.get();
  if (mp && !mp->enCurso() && !panelesOcultos_) {
    ocultar(MenuWaypoint);
    ocultar(MenuGravedad);
    panelesOcultos_ = true;
  }
  rotacionCamara = transform().rotation().x;
  arrastrar();
  teclas();
}

// On a desktop the touch scheme steers with the arrow keys or WASD too (in the tilt scheme the
// keys tip the virtual phone instead): a held key turns the track as a drag that way across the
// lower half would, kPixelesPorSegundoTecla of it every real second.
namespace {
// Right or D, left or A, up or W, down or S.
constexpr const char* kTeclasDeGiro[] = {"right", "d", "left", "a", "up", "w", "down", "s"};
}  // namespace

void CamaraMovimiento::grabarTeclas() {
  if (auto* sesion = engine().service<tw::ReplaySession>())
    sesion->recordKeys({std::begin(kTeclasDeGiro), std::end(kTeclasDeGiro)});
}

void CamaraMovimiento::teclas() {
  auto* input = engine().service<tw::Input>();
  if (SistemaGyro || !input || !mapa || !Bola) return;
  const tw::InputState& s = input->state();
  if (s.textFocus || s.touchCount() > 0) return;
  auto eje = [&](const char* mas, const char* mas2, const char* menos, const char* menos2) {
    return static_cast<float>((s.key(mas) || s.key(mas2)) - (s.key(menos) || s.key(menos2)));
  };
  const char* const* t = kTeclasDeGiro;
  const float x = eje(t[0], t[1], t[2], t[3]), y = eje(t[4], t[5], t[6], t[7]);
  if (x == 0 && y == 0) return;
  const float pixeles = kPixelesPorSegundoTecla * engine().time().unscaledDeltaTime;
  const float k = velbola * vRot;
  const Vec3 centro = Bola->transform().position();
  tw::Transform& raiz = mapa->transform();
  raiz.rotateAround(centro, {-1, 0, 0}, -(k * x * pixeles));
  raiz.rotateAround(centro, {0, 0, -1}, -(k * y * pixeles));
}

// The charge grows by 0.02 per second of real time, so a full recharge takes 50 s at any ball
// speed, and waits while game time is frozen.
void CamaraMovimiento::recargar(float dt, float escala) {
  if (!recargarGravedad) return;
  if (porcentajeRelleno < 1 && escala != 0) {
    porcentajeRelleno += dt * kRecargaPorSegundo / escala;
    ponerRelleno(GravedadImage, porcentajeRelleno);
  }
  if (porcentajeRelleno >= 1) {
    engine().log().line("recargaFinalizada");
    recargarGravedad = false;
    ponerRelleno(GravedadImage, 1);
    porcentajeRelleno = 1;
    if (GravedadButton) GravedadButton->interactable = true;
  }
}

// One finger only. Touch scheme: in the lower half a sideways drag rolls the track about the
// screen's depth axis, anywhere a vertical drag pitches it, in the upper half a sideways drag
// turns it about the vertical. Tilt scheme: a sideways drag turns it about the vertical.
void CamaraMovimiento::arrastrar() {
  auto* input = engine().service<tw::Input>();
  if (!input || input->state().touchCount() != 1) return;
  const tw::Touch& toque = input->state().touches.front();
  touchDeltaPosition = {toque.deltaPosition.x, toque.deltaPosition.y, 0};
  if (XPos) XPos->text = textoNumero(toque.position.y);
  if (toque.phase != tw::TouchPhase::Moved || !mapa || !Bola) return;

  const float k = velbola * vRot;
  const Vec3 centro = Bola->transform().position();
  tw::Transform& raiz = mapa->transform();
  const float dx = toque.deltaPosition.x, dy = toque.deltaPosition.y, y = toque.position.y;
  if (SistemaGyro) {
    raiz.rotateAround(centro, {0, 1, 0}, -(k * dx));
    return;
  }
  if (y < AlturaPantallaMedia) raiz.rotateAround(centro, {-1, 0, 0}, -(k * dx));
  raiz.rotateAround(centro, {0, 0, -1}, -(k * dy));
  if (y > AlturaPantallaMedia) raiz.rotateAround(centro, {0, 1, 0}, -(k * dx));
}

void CamaraMovimiento::AnularGravedad() {
  anotarPulsacion(*this, "AnularGravedad");
  startRoutine(GravedadTiempo());
}

// The skill all but stops the ball for 10 s of game time, then the button recharges.
tw::Routine CamaraMovimiento::GravedadTiempo() {
  if (GravedadButton) GravedadButton->interactable = false;
  ponerRelleno(GravedadImage, 1);
  if (bolaRigidBody) {
    bolaRigidBody->drag = kFrenoGravedad;
    bolaRigidBody->angularDrag = kFrenoGravedad;
  }
  GastarGravedad = true;
  co_await tw::WaitSeconds{kDuracionGravedad};
  ponerRelleno(GravedadImage, 0);
  GastarGravedad = false;
  engine().log().line("iniciarRecarga");
  if (bolaRigidBody) {
    bolaRigidBody->drag = 0;
    bolaRigidBody->angularDrag = 0;
  }
  recargarGravedad = true;
  porcentajeRelleno = 0;
}

}  // namespace tiltway
