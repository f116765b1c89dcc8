// The level editor's menus: the editor menu, the code entry and playing a code, the save slots,
// the palette and camera panels, and the ways back to the main menu.
#include "game/editor/creador_mapas.h"

#include <algorithm>

#include "game/common/claves.h"
#include "game/common/codigo_mapa.h"
#include "game/common/textos.h"
#include "game/editor/prueba_terminable.h"
#include "game/play/aviso_codigo.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"

namespace tiltway {

void CreadorMapas::abrirMenuCreador() {
  idioma = claves::leer(almacen(engine()), claves::Idioma);
  ocultar(Nombre3D);
  ocultar(MenuInicial);
  mostrar(MenuCreador);
  ocultar(MenuAbrirCode);
  mostrarRanurasLlenas();
}

void CreadorMapas::SalirMenuCre() {
  ocultar(MenuCreador);
  mostrar(MenuInicial);
  mostrarTitulo(Nombre3D);
}

void CreadorMapas::AbrirCodeMapa() {
  mostrar(MenuAbrirCode);
  mostrarRanurasLlenas();
}

bool jugarCodigoDeJugador(Partida& mp, const std::string& texto) {
  // What a player pastes is often the whole share text the game itself wrote.
  const std::string codigo(codigoEnTexto(texto));
  const LecturaCodigo lectura = mp.leerCodigo(codigo);
  if (!lectura.valido()) {
    mp.engine().log().line("codigo no valido: " + codigo);
    if (AvisoCodigo* aviso = mp.aviso()) aviso->mostrar(lectura.error);
    return false;
  }
  mp.jugarCodigo(codigo, CreadorMapas::kMonedasCreador, 0);
  return true;
}

void CodigoAlEmpezar::onAnimate(tw::Engine& engine) {
  if (hecho_) return;
  Handle<Partida> mp = buscarPartida(engine);
  if (!mp) return;
  if (!visto_) {
    visto_ = true;
    return;
  }
  // A shared track that arrives on a fresh install waits for the first start to end.
  if (!claves::primerInicioTerminado(almacen(engine))) return;
  hecho_ = true;
  if (!jugarCodigoDeJugador(*mp, codigo_) && alRechazar_)
    alRechazar_(mp->aviso() ? mp->aviso()->ultimoAviso : std::string("the code cannot be played"));
}

// The code goes through the match flow's one reader first: a code that cannot be built is
// refused with the match flow's message while the editor menu stays open behind it.
void CreadorMapas::AbrirMapaCode() {
  if (Mpartidas && jugarCodigoDeJugador(*Mpartidas, CodeCreador ? CodeCreador->text : std::string()))
    ocultar(MenuCreador);
}

void CreadorMapas::mostrarRanuras() {
  mostrar(BotonesGuardar);
  mostrarRanurasLlenas();
}

// Under every slot button: empty, or the number of pieces of the track it holds (so a save
// never overwrites a track unseen).
void CreadorMapas::mostrarRanurasLlenas() {
  const tw::SettingsStore& store = almacen(engine());
  for (int n = 1; n <= kRanuras; ++n) {
    const std::string guardado = claves::leer(store, claves::ranura(n));
    std::string estado = textoDe(engine(), LRanuraVacia, idioma);
    if (!guardado.empty()) {
      const std::vector<std::string> partes = partirTexto(guardado, ';');
      int piezas = 0;
      if (partes.size() > 1)
        for (const std::string& e : partirTexto(partes[1], '.')) piezas += e.empty() ? 0 : 1;
      estado = texto(LRanuraPiezas, std::to_string(std::max(0, piezas - 2)));  // start and finish aside
    }
    for (auto* lista : {&EstadoRanuraG, &EstadoRecuperar})
      if (static_cast<std::size_t>(n) <= lista->size() && (*lista)[static_cast<std::size_t>(n - 1)])
        (*lista)[static_cast<std::size_t>(n - 1)]->text = estado;
  }
}

// The code is kept at once (a game closed during the notice loses nothing); the notice shows
// for two seconds of game time.
void CreadorMapas::GuardarMapaSeleccionado(int n) {
  if (n < 1 || n > kRanuras) return;
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::ranura(n), Codigo);
  store.save();
  mostrarRanurasLlenas();
  startRoutine(rutinaGuardado(++generacionGuardado_));
  engine().log().line(Codigo);
}

tw::Routine CreadorMapas::rutinaGuardado(int generacion) {
  activar(GuardadoText, true);
  co_await tw::WaitSeconds{kSegundosGuardado};
  if (generacion == generacionGuardado_) activar(GuardadoText, false);  // a later save keeps it up
}

void CreadorMapas::cargarMapaguardado(int n) {
  if (n < 1 || n > kRanuras) return;
  if (CodeCreador) CodeCreador->text = claves::leer(almacen(engine()), claves::ranura(n));
  engine().log().line(Codigo);
}

void CreadorMapas::VerColores() {
  tw::Log& log = engine().log();
  log.line("hola");
  const bool on = activarColores && activarColores->isOn;
  if (on)
    mostrar(paletaColores);
  else
    ocultar(paletaColores);
  log.line(std::string("hola") + (on ? "True" : "False"));
}

void CreadorMapas::configuracionCamara() {
  const bool on = AcConfiCamara && AcConfiCamara->isOn;
  if (on)
    mostrar(MenuCamara);
  else
    ocultar(MenuCamara);
  engine().log().line(std::string("hola") + (activarColores && activarColores->isOn ? "True" : "False"));
}

void CreadorMapas::salirDesdeCreador() {
  ocultar(Creador);
  volverInicio();
}

void CreadorMapas::volverInicio() {
  pararPrueba();
  Uniones.clear();
  modulos.clear();
  modulosCode.clear();
  nModulos = 0;
  Codigo.clear();
  mostrarTitulo(Nombre3D);
  ocultar(MenuCompartir);
  mostrar(MenuInicial);
  if (Mapa) engine().scene().destroy(*Mapa);
  Mapa.reset();
  Union.reset();
  UltimoModulo.reset();
  menuAbierto = false;
  if (Camara) Camara->transform().setPositionAndRotation(kCamaraMenu, tw::quatFromEuler(kGiroCamaraMenu));
}

}  // namespace tiltway
