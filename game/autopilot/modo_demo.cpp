#include "game/autopilot/modo_demo.h"

#include "engine/core/fields.h"
#include "game/autopilot/entrada_sobrepuesta.h"
#include "game/common/codigo_mapa.h"
#include "game/control/col_camara.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"
#include "game/settings/configuracion.h"

namespace tiltway {

namespace {
constexpr tw::Vec3 kSalidaBola{0, 1, 1};  // where a match drops its ball
constexpr float kCaida = 25;              // metres below the track: the ball is gone
}  // namespace

ModoDemo::ModoDemo() = default;
ModoDemo::~ModoDemo() = default;

ModoDemo::Marcha::Marcha() = default;
ModoDemo::Marcha::~Marcha() = default;

void ModoDemo::describe(tw::Fields& f) {
  describirComun(f);
  f.field("MenuInicio", MenuInicio);
  f.field("Camara", Camara);
  f.field("Espera", Espera);
  f.field("Pausa", Pausa);
  f.field("DuracionMax", DuracionMax);
  f.field("PistaMax", PistaMax);
  f.field("Semilla", Semilla);
  f.field("EtiquetaBola", EtiquetaBola);
  f.field("SoloConDispositivo", SoloConDispositivo);
  f.field("Jugando", marcha_.Jugando);
  f.field("PistaDemo", marcha_.PistaDemo);
}

// Shown means fully shown: a menu on its way out (or in) is not a backdrop for a demo.
bool ModoDemo::menuALaVista() const {
  if (!MenuInicio || !MenuInicio->activeInHierarchy() || MenuInicio->transform().localScale().x < 0.999f) return false;
  const Partida* mp = partidas();
  return !(mp && (mp->enCurso() || mp->pistaEnJuego()));
}

bool ModoDemo::permitido() const {
  auto* input = engine().service<tw::Input>();
  if (!input) return false;
  return !SoloConDispositivo || !dynamic_cast<tw::ScriptedInput*>(input->source());
}

void ModoDemo::update() {
  if (!enlazado_) {
    enlazado_ = true;
    MPartidas = buscarPartida(engine());
    marcha_.azar.seed(static_cast<std::uint64_t>(Semilla));
  }
  const bool vista = menuALaVista();
  if (marcha_.Jugando && !vista) {
    terminar();
    marcha_.visto = 0;
    return;
  }
  if (!vista) {
    marcha_.visto = 0;
    return;
  }
  marcha_.visto += engine().time().unscaledDeltaTime;
  if (!marcha_.Jugando) {
    if (marcha_.visto >= Espera && permitido()) empezar();
    return;
  }
  jugar();
}

void ModoDemo::onDisable() {
  if (marcha_.Jugando) terminar();
}

// The track as a match builds it: the start module at the origin, each next one on the attach
// point of the one before.
bool ModoDemo::construir(const std::string& codigo) {
  Partida* mp = partidas();
  if (!mp) return false;
  const LecturaCodigo l = mp->leerCodigo(codigo);
  if (!l.valido()) return false;
  marcha_.pista = construirPista(engine().scene(), mp->modulosDePista(), l.codigo.numeros);
  return marcha_.pista && marcha_.pista->childCount() > 0;
}

void ModoDemo::empezar() {
  Partida* mp = partidas();
  if (!mp || mp->codigosCampania().empty() || !mp->plantillaBola()) return;
  const int cuantas = std::min(PistaMax, static_cast<int>(mp->codigosCampania().size()));
  marcha_.PistaDemo = marcha_.azar.range(1, std::max(1, cuantas));
  if (!construir(mp->codigosCampania()[static_cast<std::size_t>(marcha_.PistaDemo - 1)])) {
    terminar();
    marcha_.visto = 0;  // another draw after the usual wait, not every frame
    return;
  }
  marcha_.desde = engine().time().time;
  GameObject& bola = engine().scene().instantiate(*mp->plantillaBola(), kSalidaBola, tw::Quat{1, 0, 0, 0}, nullptr);
  bola.setTag(EtiquetaBola);
  marcha_.bola = &bola;
  Bola = marcha_.bola;
  this->bola = bola.getComponent<tw::Rigidbody>();
  rootXZ = &marcha_.pista->child(0);
  if (auto* c = dynamic_cast<Configuracion*>(mp->ajustes())) {
    sensivilidad = c->SSensibilidad;
    velocidad = c->VeRot;
  }
  auto* input = engine().service<tw::Input>();
  tw::ScriptedInput* manos = dynamic_cast<tw::ScriptedInput*>(input->source());
  if (!manos) {
    marcha_.sobrepuesta = std::make_unique<EntradaSobrepuesta>(*input, false);
    manos = &marcha_.sobrepuesta->manos();
  }
  MandosAutopiloto mandos;
  mandos.omega = 0.5f * velocidadRotacion();
  mandos.sensibilidad = sensibilidad();
  marcha_.piloto = std::make_unique<Autopiloto>(engine(), *manos, mandos);
  marcha_.piloto->seguir(*marcha_.pista, *rootXZ, bola, marcha_.desde);
  if (Camara) {
    marcha_.camaraPos = Camara->transform().position();
    marcha_.camaraRot = Camara->transform().rotation();
  }
  marcha_.Jugando = true;
}

void ModoDemo::terminar() {
  if (marcha_.piloto) marcha_.piloto->soltar();
  marcha_.piloto.reset();
  marcha_.sobrepuesta.reset();  // the device's input back as it was
  if (marcha_.pista) engine().scene().destroy(*marcha_.pista);
  if (marcha_.bola) engine().scene().destroy(*marcha_.bola);
  marcha_.pista.reset();
  marcha_.bola.reset();
  Bola.reset();
  this->bola.reset();
  rootXZ.reset();
  if (marcha_.Jugando && Camara) Camara->transform().setPositionAndRotation(marcha_.camaraPos, marcha_.camaraRot);
  marcha_.Jugando = false;
}

// One frame of the demo: the track turns by this frame's reading (as the tilt controller of a
// match turns it), the autopilot decides the next one, the camera follows the ball.
void ModoDemo::jugar() {
  if (!marcha_.pista || !marcha_.bola || !marcha_.piloto) {
    terminar();
    return;
  }
  inclinar(0.5f * velocidadRotacion(), false);
  marcha_.piloto->paso();
  const tw::Vec3 p = marcha_.bola->transform().position();
  if (Camara)
    Camara->transform().setPositionAndRotation(p + ColCamara::kDesplazamiento,
                                               tw::quatFromEuler(ColCamara::kOrientacion));
  const bool acabada = marcha_.piloto->alFinal() || p.y < -kCaida || engine().time().time - marcha_.desde > DuracionMax;
  if (!acabada) {
    marcha_.visto = 0;
    return;
  }
  if (marcha_.visto >= Pausa) {  // the next demo track after a short pause
    terminar();
    marcha_.visto = Espera;
  }
}

}  // namespace tiltway
