// Starting a match: campaign tracks and code matches, building the track from its map code, the
// fade-in, the delayed tilt controller and ball, pause and restart.
#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/play/aviso_codigo.h"
#include "game/play/menu_partidas.h"
#include "game/play/way_points.h"

namespace tiltway {

namespace {
constexpr float kTransparenciaInicial = 0.7f;
constexpr float kPasoFade = 0.1f;
constexpr int kPasosFade = 20;
constexpr float kEsperaFade = 0.02f;  // real seconds between two steps
constexpr float kEsperaAcele = 0.3f;  // game seconds after the start
constexpr float kEsperaBola = 0.4f;
const tw::Vec3 kPosicionBola{0, 1, 1};
}  // namespace

void MenuPartidas::guardarPartes(const CodigoMapa& c) {
  partesCode = c.partesCode;
  ColoresCodigo = c.ColoresCodigo;
  modulos = c.modulos;
}

void MenuPartidas::colorear(const CodigoMapa& c) {
  auto color = [this](int i) { return Colores[static_cast<std::size_t>(i)]; };
  if (Pista) Pista->color = color(c.colorPista);
  if (Pista2) Pista2->color = color(c.colorPista);
  if (Borde) Borde->color = color(c.colorBorde);
}

void MenuPartidas::ponerTransparencia(float v) {
  if (Pista) Pista->setFloat("Transparentar", v);
  if (Pista2) Pista2->setFloat("Transparentar", v);
}

void MenuPartidas::rechazarCodigo(ErrorCodigo e) {
  engine().log().line("codigo no valido: " + CodigoPartida);
  if (avisoCodigo) avisoCodigo->mostrar(e);
}

// Campaign track shown in the track menu, from the code the menu read when it showed it.
void MenuPartidas::iniciarpartida() {
  if (!lecturaMostrada_.valido()) {
    rechazarCodigo(lecturaMostrada_.error);
    return;
  }
  const CodigoMapa codigo = lecturaMostrada_.codigo;
  // One track and one ball per match, however fast the buttons are pressed.
  cancelarLlamadas();
  quitarPista();
  banner(true);
  AparecerMapa();
  ponerTransparencia(kTransparenciaInicial);
  partidaCreador = false;
  engine().log().line("hola");
  ultimoRecord = 0;
  if (MapaMostrado > MapaDesbloqueado) {  // a locked track does not start, nor fades in
    ++generacionFade_;
    return;
  }
  mostrar(menuEnPartida);
  modulos = codigo.modulos;
  inicioComun(true);
  construirModulos(codigo);
  alEmpezar.avisar();
}

// A match from a map code (the daily track, a player's code, or the restart of one). A code that
// cannot be built is refused here, before anything of the game changes.
void MenuPartidas::PorCreador() {
  const LecturaCodigo lectura = leerCodigo(CodigoPartida);
  if (!lectura.valido()) {
    rechazarCodigo(lectura.error);
    return;
  }
  cancelarLlamadas();
  quitarPista();
  ponerTransparencia(kTransparenciaInicial);
  ocultar(MenuInicio);
  ocultar(Nombre3D);
  partidaCreador = true;
  mostrar(menuEnPartida);
  guardarPartes(lectura.codigo);
  colorear(lectura.codigo);
  MapaMostrado = MapaDesbloqueado;
  inicioComun(false);
  construirModulos(lectura.codigo);
  AparecerMapa();
  alEmpezar.avisar();
}

// The steps both kinds of match share, from the delayed hand-overs to the coin worth.
void MenuPartidas::inicioComun(bool campania) {
  tw::Log& log = engine().log();
  idioma = claves::leer(almacen(engine()), claves::Idioma);
  log.line("paso 0");
  empezarGrabacion(campania);
  victoriaAbierta_ = false;
  invoke("iniciarAcele", kEsperaAcele);
  invoke("InstanciarBola", kEsperaBola);
  log.line("paso 1");
  MonedasObtenidas = 0;
  if (ControlTactil) ControlTactil->setEnabled(true);
  ocultar(MenuPartida);
  pantallaDespierta(true);
  partidaCurso = true;
  engine().time().timeScale = velBola;
  TiempoFloat = 0;
  segundosMostrados_ = -1;
  activar(SalirButton, false);
  activar(Play, false);
  if (campania)
    mostrar(menusPartidas);
  else
    ocultar(menusPartidas);
  VMoneda = 5 * engine().random().range(7, 29);
}

// The track as every track is built (construirPista): the start module at the origin, every
// further module on the attach point of the one before, in the attach point's pose; the whole
// track is one tree under Mapa. The log names each entry of the code as it is placed.
void MenuPartidas::construirModulos(const CodigoMapa& c) {
  tw::Log& log = engine().log();
  auto entrada = c.modulos.begin();  // the code's entries, the empty ones among them
  auto vacias = [&] {
    for (; entrada != c.modulos.end() && entrada->empty(); ++entrada) log.line("vacio");
  };
  Mapa = construirPista(engine().scene(), modulosDePista(), c.numeros,
                        [&](GameObject& modulo, int n, tw::Transform* union_) {
                          vacias();
                          const std::string& s = *entrada++;
                          UltimoModulo = &modulo;
                          Union = union_ ? &union_->gameObject() : nullptr;
                          if (!union_ && n != kModuloFinal) log.line("modulo sin union " + s);
                          log.line("modulo" + s + "r");
                        });
  vacias();
  ocultar(MapaIcono);
}

void MenuPartidas::AparecerMapa() { startRoutine(rutinaAparecerMapa(++generacionFade_)); }

// The track fades in over 0.4 s of real time, also while the game is paused. A newer start
// takes over the fade of the one it replaced.
tw::Routine MenuPartidas::rutinaAparecerMapa(int generacion) {
  int pasos = 1;
  transparencia = kTransparenciaInicial - kPasoFade * static_cast<float>(pasos);  // not applied
  co_await tw::WaitRealSeconds{kEsperaFade};
  for (int i = 0; i < kPasosFade; ++i) {
    if (generacion != generacionFade_) co_return;
    ++pasos;
    transparencia = kTransparenciaInicial - kPasoFade * static_cast<float>(pasos);
    ponerTransparencia(transparencia);
    if (i + 1 < kPasosFade) co_await tw::WaitRealSeconds{kEsperaFade};
  }
  engine().log().line(tw::formatFloat(transparencia));
}

void MenuPartidas::iniciarAcele() {
  CodeAcele = Mapa ? Mapa->getComponent<ControlDePartida>() : nullptr;
  if (CodeAcele) CodeAcele->setEnabled(true);
}

void MenuPartidas::InstanciarBola() {
  tw::Log& log = engine().log();
  log.line("paso 2");
  if (!PrefabBola) {
    log.line("sin plantilla de bola");
    return;
  }
  if (Bola) engine().scene().destroy(*Bola);
  Bola = &engine().scene().instantiate(*PrefabBola, kPosicionBola, tw::Quat{1, 0, 0, 0}, nullptr);
  log.line("paso 3");
  if (cYMov) cYMov->obtenerBola();
  if (CodeAcele) CodeAcele->obtenerBola();
  if (ColocionCamara) ColocionCamara->obtenerBola();
  alTenerBola.avisar();
  partidaCurso = true;
  log.line("paso 4");
}

// A new start or leaving replaces the match: its pending hand-overs and victory go with it, so
// there is never a second ball nor a ball without its track.
void MenuPartidas::cancelarLlamadas() {
  cancelInvoke("iniciarAcele");
  cancelInvoke("InstanciarBola");
  cancelInvoke("ganarPartida");
}

void MenuPartidas::quitarPista() {
  if (Mapa) engine().scene().destroy(*Mapa);
  if (Bola) engine().scene().destroy(*Bola);
  Mapa.reset();
  Bola.reset();
}

void MenuPartidas::Reiniciar() {
  quitarPista();
  if (!partidaCurso) return;
  if (partidaCreador)
    PorCreador();
  else
    iniciarpartida();
}

void MenuPartidas::pausar() {
  anotarPulsacion(*this, "pausar");
  engine().time().timeScale = 0;
  partidaCurso = true;
  activar(Play, true);
  activar(SalirButton, true);
  activar(pausa, false);
  activarControles(false);
}

void MenuPartidas::tiendaEnPartida(bool abierta) {
  if (abierta) {
    ocultar(menuEnPartida);
    banner(false);
    return;
  }
  mostrar(menuEnPartida);
  if (!partidaCreador) banner(true);
  pausar();
}

void MenuPartidas::reanudar() {
  anotarPulsacion(*this, "reanudar");
  engine().time().timeScale = velBola;
  partidaCurso = true;
  activar(Play, false);
  activar(SalirButton, false);
  activar(pausa, true);
  activarControles(true);
}

}  // namespace tiltway
