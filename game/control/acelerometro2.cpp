#include "game/control/acelerometro2.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"
#include "game/settings/configuracion.h"

namespace tiltway {

namespace {
// Frames in which the ball drops faster than this (times the game-time scale) are not
// recorded, so a rewind never lands in mid-air.
constexpr float kCaidaSinHistorial = -7;
constexpr ReglaCaida kReglaCaidaAcelerometro2{-15, true, true, true, 5};
constexpr float kFrenoRespawn = 1000;  // stops the ball almost at once
// The braking ramp: linear drag values, each held 0.1 s except the peak (0.2 s).
constexpr float kRampaFreno[] = {0.5f, 1, 1.5f, 2, 2.5f, 2, 1.5f, 1, 0.5f};
constexpr float kCimaFreno = 2.5f;
}  // namespace

void Acelerometro2::describe(tw::Fields& f) {
  describirComun(f);
  f.field("SistemaGyro", SistemaGyro);
  f.operation("obtenerBola", [this] { obtenerBola(); });
  f.operation("respawn", [this] { respawn(); });
  f.operation("restaurarMovimiento", [this] { restaurarMovimiento(); });
}

// Its own tilting root at once; the links to other objects wait for start (or the ball's
// hand-over, if sooner), when every object loaded with it has woken.
void Acelerometro2::onEnable() {
  if (gameObject().childCount() > 0) rootXZ = &gameObject().child(0);
}

void Acelerometro2::start() {
  if (!enlazado_) enlazar();
}

// Once per track: the match flow, the settings menu's sliders and the respawn video, which
// needs to know which controller to rewind.
void Acelerometro2::enlazar() {
  enlazado_ = true;
  MPartidas = buscarPartida(engine());
  if (Partida* mp = partidas()) {
    Mconfiguracion = dynamic_cast<Configuracion*>(mp->ajustes());
    if (Mconfiguracion) {
      sensivilidad = Mconfiguracion->SSensibilidad;
      velocidad = Mconfiguracion->VeRot;
    }
    if (SegundaVidaDePartida* video = mp->segundaVida()) video->controlDeLaPista(*this);
    MenuDerrota = mp->panelDerrota();
  }
  RotacionZReal = engine().scene().find("RotReal");
}

FotoPartida Acelerometro2::fotoActual() const {
  FotoPartida f;
  if (RootY) {
    f.MapaPos = RootY->transform().position();
    f.MapaRot = RootY->transform().eulerAngles();
  }
  if (Bola) f.BolaPos = Bola->transform().position();
  if (Partida* mp = partidas()) f.tiempo = mp->tiempo();
  return f;
}

void Acelerometro2::obtenerBola() {
  if (!enlazado_) enlazar();
  auto& store = almacen(engine());
  SistemaGyro = claves::leer(store, claves::Gyro) == 1;
  engine().log().line(SistemaGyro ? "si lo soporto" : "no lo soporto");
  stopAllRoutines();  // a second hand-over must not run the routines twice
  startRoutine(Gravedad());
  startRoutine(vigilarCaida(kReglaCaidaAcelerometro2));
  startRoutine(frenado());
  tomarBola();
  historial.llenar(fotoActual());
}

void Acelerometro2::update() {
  if (!hayBola()) return;
  const float omega = 0.5f * velocidadRotacion();
  VelocidadAngular = omega;
  velocidadBola = bola->velocity();
  if (velocidadBola.y > kCaidaSinHistorial * engine().time().timeScale) historial.agregar(fotoActual());
  if (!SistemaGyro) return;
  inclinar(omega, true);
}

void Acelerometro2::respawn() {
  const FotoPartida& antes = historial.masAntigua();
  if (bola) bola->drag = kFrenoRespawn;
  Partida* mp = partidas();
  if (mp) mp->volverAlTiempo(antes.tiempo);
  if (RootY) {
    RootY->transform().setEulerAngles(antes.MapaRot);
    RootY->transform().setPosition(antes.MapaPos);
  }
  if (Bola) Bola->transform().setPosition(antes.BolaPos);
  if (mp) mostrar(mp->barraDePartida());
  invoke("restaurarMovimiento", 0.5f);
}

void Acelerometro2::restaurarMovimiento() {
  if (bola) bola->drag = 0;
}

// One braking ramp per axis each time its strong-tilt direction flips; x before y.
tw::Routine Acelerometro2::frenado() {
  for (;;) {
    co_await tw::WaitSeconds{0.2f};
    xPulso = banderas.xPlusR ? 2 * xPulso : 0;
    yPulso = banderas.yPlusR ? 2 * yPulso : 0;
    if (xPulso > 4)
      xmas = true;
    else if (xPulso < -4)
      xmas = false;
    if (yPulso > 4)
      ymas = true;
    else if (yPulso < -4)
      ymas = false;
    if (xmas != banderas.xPlus) {
      co_await rampaFrenado();
      xPulso = 0;
      xmas = banderas.xPlus;
    }
    if (ymas != banderas.yPlus) {
      co_await rampaFrenado();
      yPulso = 0;
      ymas = banderas.yPlus;
    }
  }
}

// Drag up to 2.5 and back down in 1.1 s, then free rolling again.
tw::Routine Acelerometro2::rampaFrenado() {
  co_await tw::WaitSeconds{0.1f};
  for (float d : kRampaFreno) {
    if (bola) bola->drag = d;
    co_await tw::WaitSeconds{d == kCimaFreno ? 0.2f : 0.1f};
  }
  if (bola) bola->drag = 0;
}

}  // namespace tiltway
