// The campaign's track menu: opening it, stepping through the tracks, and the main menu.
#include <algorithm>

#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/play/menu_partidas.h"

namespace tiltway {

void MenuPartidas::abrirMenuPartidas() {
  const tw::SettingsStore& store = almacen(engine());
  idioma = claves::leer(store, claves::Idioma);
  ocultar(Nombre3D);
  MapaDesbloqueado = claves::leer(store, claves::MdesBlo);
  PuntosJugador = claves::leer(store, claves::Puntos);
  MapaMostrado = MapaDesbloqueado - 1;
  ocultar(MenuInicio);
  mostrar(MenuPartida);
  ocultar(menuVictoria);
  mostrar(MapaIcono);
  abrirMenu = true;
  SuguienteMapa();  // opens on the highest unlocked track (track 100 once all are won)
}

// Lock image, number, record line and code of the track MapaMostrado. Tracks run 1..100; the
// unlocked count reaches 101 after the last one is won, and a code match played then asks for
// track 101, which the menu shows as track 100.
void MenuPartidas::mostrarPistaDelMenu() {
  MapaMostrado = std::clamp(MapaMostrado, 1, kPistasCampania);
  const bool bloqueada = MapaMostrado > MapaDesbloqueado;
  activar(Candado, bloqueada);
  if (BotonJugarPista) BotonJugarPista->interactable = !bloqueada;
  if (NPartida) NPartida->text = std::to_string(MapaMostrado);
  if (RecordText) {
    const int record = bloqueada ? 0 : claves::leer(almacen(engine()), claves::RecordInt(MapaMostrado));
    RecordText->text =
        record == 0 ? std::string() : textoDe(engine(), Lrecord, idioma) + ControlTiempo::ConvertirTiempo(record);
  }
  const auto indice = static_cast<std::size_t>(MapaMostrado - 1);
  CodigoPartida = indice < CodigosPartidas.size() ? CodigosPartidas[indice] : std::string();
  lecturaMostrada_ = leerCodigo(CodigoPartida);
  partesCode = lecturaMostrada_.codigo.partesCode;
  ColoresCodigo = lecturaMostrada_.codigo.ColoresCodigo;
}

void MenuPartidas::mostrarPista(int pista) {
  MapaMostrado = pista;
  mostrarPistaDelMenu();
}

void MenuPartidas::SuguienteMapa() {
  if (MapaMostrado < kPistasCampania) ++MapaMostrado;
  mostrarPistaDelMenu();
  // The icons beside the shown one keep the colours of the track being left.
  if (pre_borde && Borde) pre_borde->color = Borde->color;
  if (pre_pista && Pista) pre_pista->color = Pista->color;
  if (abrirMenu)
    abrirMenu = false;
  else if (AnimIconos)
    AnimIconos->setTrigger("siguiente");
  if (lecturaMostrada_.valido()) colorear(lecturaMostrada_.codigo);
  activar(flechaAnteriorMapa, true);
  activar(flechaSiguienteMapa, MapaMostrado != kPistasCampania);
  if (MapaMostrado == 1) activar(flechaAnteriorMapa, false);
}

void MenuPartidas::AnteriorMapa() {
  if (MapaMostrado > 1) --MapaMostrado;
  mostrarPistaDelMenu();
  if (post_borde && Borde) post_borde->color = Borde->color;
  if (post_pista && Pista) post_pista->color = Pista->color;
  if (AnimIconos) AnimIconos->setTrigger("anterior");
  if (lecturaMostrada_.valido()) colorear(lecturaMostrada_.codigo);
  activar(flechaSiguienteMapa, true);
  activar(flechaAnteriorMapa, MapaMostrado != 1);
}

void MenuPartidas::MenuInicial() {
  banner(false);
  ocultar(menuEnPartida);
  AnteriorMapa();
  ocultar(MenuPartida);
  ocultar(MapaIcono);
  mostrar(MenuInicio);
  if (Nombre3D) escalarA(*Nombre3D, parametrosTween::scale1 * 1.5f);
}

}  // namespace tiltway
