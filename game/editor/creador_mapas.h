#pragma once
// The level editor: the player builds a track from the campaign's modules, seen from above,
// picks its track and border colours, finishes it into a map code, keeps the code in one of
// five slots, shares it, and plays it (or a code typed in) through the match flow.
//
// The preview is one object tree under the start piece Mapa, placed with the same code as a
// match places its modules, so a played code looks exactly like its preview. A finished track
// is handed to the autopilot in the background to tell whether it can be finished.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/sin_copia.h"

namespace tiltway {

class Partida;
class CompartirTexto;
class PruebaTerminable;

// Plays a player's map code (typed in the editor, loaded from a slot, or given to the game from
// outside) as a player-made track worth CreadorMapas::kMonedasCreador coins; a pasted share text
// plays the code it holds. A code that cannot be built is refused with the match flow's message
// and nothing else changes. True when the match started.
bool jugarCodigoDeJugador(Partida& mp, const std::string& texto);

// A code the game was started with (`tiltway --code MAPCODE`): played as soon as the game
// scene is up and the first start (on a fresh install) is over, as if the player had typed it
// in the editor. Add it to the engine's systems.
class CodigoAlEmpezar : public tw::System {
 public:
  // `alRechazar` hears the message a refused code got (the command line prints it).
  CodigoAlEmpezar(std::string codigo, std::function<void(const std::string&)> alRechazar = {})
      : codigo_(std::move(codigo)), alRechazar_(std::move(alRechazar)) {}
  void onAnimate(tw::Engine& engine) override;
  bool hecho() const { return hecho_; }

 private:
  std::string codigo_;
  std::function<void(const std::string&)> alRechazar_;
  bool visto_ = false;  // the scene was live for a whole frame: every behaviour has started
  bool hecho_ = false;
};

class CreadorMapas : public tw::ComponentOf<CreadorMapas, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "CreadorMapas";
  static constexpr int kColorPistaInicial = 11;
  static constexpr int kColorBordeInicial = 4;
  static constexpr int kPasoCamara = 5;
  static constexpr int kRanuras = 5;
  static constexpr int kMonedasCreador = 70;
  static constexpr float kSegundosGuardado = 2;  // game seconds the saved notice stays
  static constexpr Vec3 kCamaraMenu{10, 4.7f, 1};
  static constexpr Vec3 kGiroCamaraMenu{0, -90, 0};
  static constexpr Vec3 kGiroCamaraCreador{90, 0, 0};  // straight down

  // --- Building state ----------------------------------------------------------------------------
  std::vector<int> modulosCode;  // 13, the placed module numbers, then 14 once finished
  int nModulos = 0;
  std::vector<Handle<GameObject>> modulos;  // the placed modules, in order
  std::vector<Handle<GameObject>> Uniones;  // attach points: 0 the start piece's, k the k-th module's
  Handle<GameObject> Union, UltimoModulo, Mapa;
  std::string Codigo;  // the finished track's map code; empty while building
  int ColorP = kColorPistaInicial;
  int ColorB = kColorBordeInicial;
  int DesviacionX = 0, DesviacionZ = 0;  // camera offsets from the attach point, world units
  bool menuAbierto = false;
  int idioma = 0;

  // --- Templates and look (set with the scene) ------------------------------------------------
  Handle<GameObject> Inicio, Final;
  std::vector<Handle<GameObject>> Modulos;  // the 13 module templates, by module number
  std::vector<Color> ColoresPoner;          // the palette; empty takes the match flow's colour table
  tw::Material* MPista = nullptr;
  tw::Material* MPista2 = nullptr;
  tw::Material* MBorde = nullptr;
  std::string textoCompartirCode;  // the share text before the code (a key of the text table)

  // --- Interface (set with the scene) ---------------------------------------------------------
  Handle<GameObject> MenuInicial, Nombre3D, MenuCreador, MenuAbrirCode, Creador, paletaColores, MenuCamara,
      MenuCompartir, BotonesGuardar, GuardadoText;
  Handle<tw::TextInput> CodeCreador, TextoPCodigo;
  Handle<tw::Label> TNModulos;
  Handle<tw::Slider> DistanciaPunto;
  Handle<tw::Toggle> activarColores, AcConfiCamara;
  Handle<CompartirTexto> CompartirCode;
  Handle<GameObject> Camara;
  Handle<Partida> Mpartidas;
  Handle<tw::Button> AbrirMenu, SalirMCreador, Crear, AbrirMapa, jugarMapa, BAumentarZ, BDisminuirZ, BAumentarX,
      BDisminuirX, Guardar, SalirCreador, Salir;
  std::vector<Handle<tw::Button>> BotonM, ColorPBotones, ColorBBotones, RanuraG, recuperarCode;
  // The finished-track panel's ways on: play the track at once, or go back to building it.
  Handle<tw::Button> JugarTerminada, SeguirEditando;
  // Under each slot button of both rows (save and load): what the slot holds.
  std::vector<Handle<tw::Label>> EstadoRanuraG, EstadoRecuperar;
  std::string LRanuraVacia, LRanuraPiezas;  // "{}" the slot's number of pieces

  // --- The finishable check on the finished-track panel ------------------------------------------
  Handle<tw::Label> TextoTerminable;
  // Texts per language; "{}" stands for the percentage, the seconds or the piece (counted as the
  // editor's piece counter counts them; the start has texts of its own).
  std::string LProbando, LTerminable, LCaida, LAtascada, LSinPrueba, LCaidaSalida, LAtascadaSalida;
  // A track the check could not finish is shared only on a second press, after this word in
  // this label (the verdict's line).
  Handle<tw::Label> AvisoCompartir;
  std::string LAvisoCompartir;
  bool PruebaActiva = true;  // off: no check is started (runs that must not spawn a game)

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Menus (creador_mapas_menus.cpp)
  void abrirMenuCreador();
  void SalirMenuCre();
  void AbrirCodeMapa();
  void AbrirMapaCode();
  void mostrarRanuras();
  void GuardarMapaSeleccionado(int n);
  void cargarMapaguardado(int n);
  void salirDesdeCreador();
  void volverInicio();
  void jugarTerminada();  // the finished track, played at once
  void seguirEditando();  // back from the finished-track panel to building, the finish taken off
  void VerColores();
  void configuracionCamara();

  // Building (creador_mapas.cpp)
  void AbrirCreador();
  void ponerModulo(int n);
  void Borrar();
  void Siguiente();
  void ponerColorPista(int n);
  void ponerColorBorde(int n);
  void AumentarZ() { DesviacionZ += kPasoCamara; }
  void DismunuirZ() { DesviacionZ -= kPasoCamara; }
  void AumentarX() { DesviacionX += kPasoCamara; }
  void DismunuirX() { DesviacionX -= kPasoCamara; }

  // The finishable check of the finished track: true while it is playing.
  bool probando() const;

 private:
  void enlazarBotones();
  void colorearPaleta();
  Color colorPaleta(int n) const;
  void seguirConCamara();
  void empezarPrueba();
  void mirarPrueba();
  void pararPrueba();
  void mostrarRanurasLlenas();
  bool compartirAhora();
  std::string texto(const std::string& clave, const std::string& valor) const;
  tw::Routine rutinaGuardado(int generacion);

  // The check of the shown track, and earlier ones told to stop but not yet done (a copy of the
  // editor, as a template makes, starts with none).
  struct Pruebas {
    std::unique_ptr<PruebaTerminable> actual;
    std::vector<std::unique_ptr<PruebaTerminable>> retiradas;
    Pruebas();
    ~Pruebas();
  };
  SinCopia<Pruebas> pruebas_;
  int generacionGuardado_ = 0;
  bool terminadaSinPoder_ = false;  // the check could not finish the shown track
  bool avisado_ = false;            // ...and the player was told so once
};

}  // namespace tiltway
