#include "game/control/modo_demo.h"


#include "game/common/codigo_mapa.h"
#include "game/control/col_camara.h"
#include "game/control/configuracion.h"
#include "game/play/menu_partidas.h"
#include "game/play/objetos_pista.h"
#include "game/control/entrada_sobrepuesta.h"

namespace tiltway {

namespace {
constexpr tw::Vec3 kSalidaBola{0, 1, 1};  // where a match drops its ball
constexpr float kCaida = 25;              // metres below the track: the ball is gone
}  // namespace

ModoDemo::ModoDemo() = default;
ModoDemo::~ModoDemo() = default;

ModoDemo::ModoDemo(const ModoDemo& o)
    : ComponentOf(o), MenuInicio(o.MenuInicio), Camara(o.Camara), Espera(o.Espera), Pausa(o.Pausa),
      DuracionMax(o.DuracionMax), PistaMax(o.PistaMax), Semilla(o.Semilla), EtiquetaBola(o.EtiquetaBola),
      SoloConDispositivo(o.SoloConDispositivo) {}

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
  f.field("Jugando", Jugando);
  f.field("PistaDemo", PistaDemo);
}

// Shown means fully shown: a menu on its way out (or in) is not a backdrop for a demo.
bool ModoDemo::menuALaVista() const {
  if (!MenuInicio || !MenuInicio->activeInHierarchy() || MenuInicio->transform().localScale().x < 0.999f) return false;
  const MenuPartidas* mp = partidas();
  return !(mp && (mp->partidaCurso || mp->Mapa));
}

bool ModoDemo::permitido() const {
  auto* input = engine().service<tw::Input>();
  if (!input) return false;
  return !SoloConDispositivo || !dynamic_cast<tw::ScriptedInput*>(input->source());
}

void ModoDemo::update() {
  if (!enlazado_) {
    enlazado_ = true;
    MPartidas = buscarMenuPartidas(engine());
    azar_.seed(static_cast<std::uint64_t>(Semilla));
  }
  const bool vista = menuALaVista();
  if (Jugando && !vista) {
    terminar();
    visto_ = 0;
    return;
  }
  if (!vista) {
    visto_ = 0;
    return;
  }
  visto_ += engine().time().unscaledDeltaTime;
  if (!Jugando) {
    if (visto_ >= Espera && permitido()) empezar();
    return;
  }
  jugar();
}

void ModoDemo::onDisable() {
  if (Jugando) terminar();
}

// The track as a match builds it: the start module at the origin, each next one on the attach
// point of the one before.
bool ModoDemo::construir(const std::string& codigo) {
  MenuPartidas* mp = partidas();
  if (!mp) return false;
  const LecturaCodigo l = leerCodigoMapa(codigo, static_cast<int>(mp->Colores.size()), static_cast<int>(mp->Modulos.size()));
  if (!l.valido()) return false;
  pista_ = construirPista(engine().scene(), mp->Modulos, l.codigo.numeros);
  return pista_ && pista_->childCount() > 0;
}

void ModoDemo::empezar() {
  MenuPartidas* mp = partidas();
  if (!mp || mp->CodigosPartidas.empty() || !mp->PrefabBola) return;
  const int cuantas = std::min(PistaMax, static_cast<int>(mp->CodigosPartidas.size()));
  PistaDemo = azar_.range(1, std::max(1, cuantas));
  if (!construir(mp->CodigosPartidas[static_cast<std::size_t>(PistaDemo - 1)])) {
    terminar();
    visto_ = 0;  // another draw after the usual wait, not every frame
    return;
  }
  desde_ = engine().time().time;
  GameObject& bola = engine().scene().instantiate(*mp->PrefabBola, kSalidaBola, tw::Quat{1, 0, 0, 0}, nullptr);
  bola.setTag(EtiquetaBola);
  bola_ = &bola;
  Bola = bola_;
  this->bola = bola.getComponent<tw::Rigidbody>();
  rootXZ = &pista_->child(0);
  if (auto* c = dynamic_cast<Configuracion*>(mp->menuConfiguracion.get())) {
    sensivilidad = c->SSensibilidad;
    velocidad = c->VeRot;
  }
  auto* input = engine().service<tw::Input>();
  tw::ScriptedInput* manos = dynamic_cast<tw::ScriptedInput*>(input->source());
  if (!manos) {
    sobrepuesta_ = std::make_unique<EntradaSobrepuesta>(*input, false);
    manos = &sobrepuesta_->manos();
  }
  MandosAutopiloto mandos;
  mandos.omega = 0.5f * velocidadRotacion();
  mandos.sensibilidad = sensibilidad();
  piloto_ = std::make_unique<Autopiloto>(engine(), *manos, mandos);
  piloto_->seguir(*pista_, *rootXZ, bola, desde_);
  if (Camara) {
    camaraPos_ = Camara->transform().position();
    camaraRot_ = Camara->transform().rotation();
  }
  Jugando = true;
}

void ModoDemo::terminar() {
  if (piloto_) piloto_->soltar();
  piloto_.reset();
  sobrepuesta_.reset();  // the device's input back as it was
  if (pista_) engine().scene().destroy(*pista_);
  if (bola_) engine().scene().destroy(*bola_);
  pista_.reset();
  bola_.reset();
  Bola.reset();
  this->bola.reset();
  rootXZ.reset();
  if (Jugando && Camara) Camara->transform().setPositionAndRotation(camaraPos_, camaraRot_);
  Jugando = false;
}

// One frame of the demo: the track turns by this frame's reading (as the tilt controller of a
// match turns it), the autopilot decides the next one, the camera follows the ball.
void ModoDemo::jugar() {
  if (!pista_ || !bola_ || !piloto_) {
    terminar();
    return;
  }
  inclinar(0.5f * velocidadRotacion(), false);
  piloto_->paso();
  const tw::Vec3 p = bola_->transform().position();
  if (Camara) Camara->transform().setPositionAndRotation(p + ColCamara::kDesplazamiento, tw::quatFromEuler(ColCamara::kOrientacion));
  const bool acabada = piloto_->alFinal() || p.y < -kCaida || engine().time().time - desde_ > DuracionMax;
  if (!acabada) {
    visto_ = 0;
    return;
  }
  if (visto_ >= Pausa) {  // the next demo track after a short pause
    terminar();
    visto_ = Espera;
  }
}

}  // namespace tiltway
