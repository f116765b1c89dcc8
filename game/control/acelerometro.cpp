/*
 * Steers the track from device readings and shows positions as it goes. Linking to the scene
 * happens once, at start or at the ball's hand-over, whichever comes first, and the hand-over then
 * starts the gravity and fall routines. Each frame the gyroscope turn and the labels are handled
 * with or without a ball; only the drag and the tilt wait for one.
 */
#include "game/control/acelerometro.h"

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "game/control/formato.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"
#include "game/settings/configuracion.h"

namespace tiltway {

namespace {
constexpr ReglaCaida kReglaCaidaAcelerometro{-20, false, false, false, 10};
// A drag of 10 pixels along +x gives -4 degrees about the vertical.
constexpr float kGradosPorPixel = -0.4f;  // yaw of a horizontal drag

void escribir(const Handle<tw::Label>& l, float v) {
  if (l) l->text = textoNumero(v);
}

Handle<tw::Label> etiqueta(tw::Engine& e, std::string_view nombre) {
  tw::GameObject* o = e.scene().find(nombre);
  return o ? o->getComponent<tw::Label>() : nullptr;
}
}  // namespace

void Acelerometro::describe(tw::Fields& f) {
  describirComun(f);
  f.field("xM", xM);
  f.field("yM", yM);
  f.field("zM", zM);
  f.field("xB", xB);
  f.field("yB", yB);
  f.field("zB", zB);
  f.field("touchDeltaPosition", touchDeltaPosition);
  f.field("RotacionZMa", RotacionZMa);
  f.field("ZRootInicial", ZRootInicial);
  f.field("velBola", velBola);
  f.operation("obtenerBola", [this] { obtenerBola(); });
}

void Acelerometro::awake() {
  auto* input = engine().service<tw::Input>();
  if (input && input->state().gyroscopePresent) {
    input->state().gyroscopeEnabled = true;
    rot = Quat(0, 0, 0, 1);  // w 0, z 1: half a turn about forward
  }
}

// Its own tilting root at once; the links to other objects wait for start (or the ball's
// hand-over, if sooner), when every object loaded with it has woken.
void Acelerometro::onEnable() {
  if (tw::Transform* t = transform().childPath({0, 0, 0})) rootXZ = &t->gameObject();
}

void Acelerometro::start() {
  if (!enlazado_) enlazar();
}

void Acelerometro::enlazar() {
  // Not cleared again here, so an object missing at this moment is not looked for later.
  enlazado_ = true;
  tw::Engine& e = engine();
  MPartidas = buscarPartida(e);
  if (Partida* mp = partidas()) MenuDerrota = mp->panelDerrota();
  if (tw::GameObject* c = e.scene().find("Configuracion")) Mconfiguracion = c->getComponent<Configuracion>();
  if (Mconfiguracion) {
    // Copied once, so a slider moved later does not reach these two from here, unlike the ball
    // speed, which update reads each frame.
    sensivilidad = Mconfiguracion->SSensibilidad;
    velocidad = Mconfiguracion->VeRot;
  }
  xM = etiqueta(e, "xm");
  yM = etiqueta(e, "ym");
  zM = etiqueta(e, "zm");
  xB = etiqueta(e, "xb");
  yB = etiqueta(e, "yb");
  zB = etiqueta(e, "zb");
  RotacionZReal = e.scene().find("RotReal");
}

void Acelerometro::obtenerBola() {
  if (!enlazado_) enlazar();
  // Takes the angle left by the last gyroscope turn, still 0 if there has been none.
  ZRootInicial = RotacionZMa;
  tw::Log& log = engine().log();
  log.line("A");
  log.line("B");
  log.line("C");
  // Ends the routines of an earlier hand-over, or gravity and the fall watch would run twice.
  stopAllRoutines();
  startRoutine(Gravedad());
  startRoutine(vigilarCaida(kReglaCaidaAcelerometro));
  tomarBola();
}

void Acelerometro::seguirGiroscopio() {
  auto* input = engine().service<tw::Input>();
  if (!input || !input->state().gyroscopePresent || !RotacionZReal) return;
  tw::Transform& t = RotacionZReal->transform();
  // The correction stands on the right, so it applies before the attitude; swapping the factors
  // would give another rotation.
  t.setLocalRotation(input->state().gyroscopeAttitude * rot);
  RotacionZMa = t.localEulerAngles().z;
}

void Acelerometro::mostrarPosiciones() {
  const Vec3 p = transform().position();
  escribir(xM, p.x);
  escribir(yM, p.y);
  escribir(zM, p.z);
  // Without a ball its three labels keep their last text.
  if (!Bola) return;
  const Vec3 b = Bola->transform().position();
  escribir(xB, b.x);
  escribir(yB, b.y);
  escribir(zB, b.z);
}

void Acelerometro::arrastrar() {
  auto* input = engine().service<tw::Input>();
  // Two fingers or more turn nothing.
  if (!input || input->state().touchCount() != 1 || !RootY) return;
  const tw::Touch& t = input->state().touches.front();
  if (t.phase != tw::TouchPhase::Moved) return;
  touchDeltaPosition = {t.deltaPosition.x, t.deltaPosition.y, 0};
  girarSobreBola(*RootY, {0, 1, 0}, kGradosPorPixel * touchDeltaPosition.x);
}

void Acelerometro::update() {
  seguirGiroscopio();
  if (Mconfiguracion) velBola = Mconfiguracion->vBola;
  mostrarPosiciones();
  if (!hayBola()) return;
  // This controller's rate falls with the ball speed, so the track turns the same per real second.
  const float omega = velBola != 0 ? velocidadRotacion() / velBola : 0;
  // At a ball speed of 1.5 a base rate of 3 gives 2; a speed of 0 gives a rate of 0 instead of a
  // division by zero.
  VelocidadAngular = omega;
  velocidadBola = bola->velocity();
  if (auto* input = engine().service<tw::Input>()) {
    const Vec3 a = input->state().acceleration;
    engine().log().line("y" + textoNumero(a.y));
    engine().log().line("x" + textoNumero(a.x));
  }
  arrastrar();
  inclinar(omega, false);
}

}  // namespace tiltway
