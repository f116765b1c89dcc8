#pragma once
// The match flow of the game, on the scene object "ContainerMenuPartidas": the campaign's track
// menu, match starts (campaign tracks and tracks given by a map code), building the track from
// its code, the match timer, pause, restart, the won match (record, coins, unlocking, ranking of
// completed blocks of ten) and the way back to the menus.
//
// Its fields are the scene's and the driver's; the features around a match know it only as a
// Partida (game/play/partida.h): what is being played, and its moments.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/codigo_mapa.h"
#include "game/common/common.h"
#include "game/play/colaboradores_partida.h"
#include "game/play/controles_partida.h"
#include "game/play/partida.h"

namespace tiltway {

class AvisoCodigo;
class WayPoints;

class MenuPartidas : public tw::ComponentOf<MenuPartidas, Partida> {
 public:
  static constexpr std::string_view kTypeName = "MenuPartidas";

  // --- Match state -----------------------------------------------------------------------------
  int MapaMostrado = 1;         // campaign track shown in the track menu (1..100)
  int MapaDesbloqueado = 1;     // copy of "MdesBlo" (1..101)
  bool partidaCreador = false;  // the current or last match is a code match
  bool partidaCurso = false;    // a match is in progress (also while paused)
  float TiempoFloat = 0;        // match timer, seconds of real play time
  int tiempoPartida = 0;        // the won match's time in whole seconds
  int ultimoRecord = 0;         // best time of the won track before this victory (0 = none)
  float velBola = 1.5f;         // game-time scale of a match (the settings menu's ball speed)
  int MonedasObtenidas = 0;     // coins picked up in this match
  int VMoneda = 0;              // worth of one coin in this campaign match
  int PuntosJugador = 0;        // coin balance shown by the track menu
  int monedasCreador = 0;       // fixed prize of a code match, set by the caller
  int TipoPartida = 0;          // code match: 1 daily track, 0 a player's code; set by the caller
  int idioma = 0;               // 0 Spanish, 1 English
  bool abrirMenu = false;       // the track menu was just opened (no icon animation)
  bool EnEvento = false;        // seasonal event: the prize piece is the gift box
  bool NuncaDormir = false;     // the screen is kept awake (during a match)
  bool viendoVuelta = false;    // the match is a kept run played back (VerVuelta): it settles nothing

  // --- Map code and assembly ---------------------------------------------------------------------
  std::string CodigoPartida;
  std::vector<std::string> partesCode, ColoresCodigo, modulos;
  std::vector<Color> Colores;
  std::vector<Handle<GameObject>> Modulos;  // templates indexed by module number
  Handle<GameObject> PremioCaja, PremioMoneda;
  tw::Material* Pista = nullptr;
  tw::Material* Pista2 = nullptr;
  tw::Material* Borde = nullptr;
  Handle<GameObject> Mapa, Union, UltimoModulo;
  float transparencia = 0.7f;

  // --- Campaign and texts (set with the scene) ---------------------------------------------------
  std::vector<std::string> CodigosPartidas;
  std::string Lrecord, LPuntos, LPartidaText, LPartidaDiaria, LPartidaPersonalizada;  // keys of the text table
  std::string DireccionTienda;  // the game's store page, opened by the rate prompt (default: the build's "storePage")

  // --- Scene objects ---------------------------------------------------------------------------
  Handle<GameObject> MenuInicio, Nombre3D, MenuPartida, MapaIcono;
  Handle<tw::Animator> AnimIconos;
  Handle<GameObject> Candado, flechaSiguienteMapa, flechaAnteriorMapa;
  Handle<tw::Label> NPartida, RecordText;
  Handle<GameObject> menuEnPartida, pausa, Play, SalirButton, menusPartidas, MenuDerrota;
  Handle<GameObject> menuVictoria;
  Handle<tw::Label> TiempoS, RecordS, PuntosObtenidos, PuntosJuT, partidaJugada;
  Handle<GameObject> BotonSiguenteMapa, SonidoVictoria, menuValorar, CartelMonedas;
  Handle<tw::Label> CantidadMonedaTxt, Tiempo;
  tw::Material* pre_pista = nullptr;
  tw::Material* pre_borde = nullptr;
  tw::Material* post_pista = nullptr;
  tw::Material* post_borde = nullptr;
  Handle<tw::Button> cerrarJuegoButton, SiguienteNivel, valorarLuegoButton, Valorar, pausaButton, playButton;
  Handle<GameObject> PrefabBola;       // the ball template
  Handle<GameObject> Bola;             // the ball of the current match
  Handle<AvisoCodigo> avisoCodigo;     // tells the player why a code cannot be played
  Handle<tw::Button> BotonJugarPista;  // the track menu's play button: off on a locked track

  // --- Collaborators ---------------------------------------------------------------------------
  Handle<EventoDeTemporada> CodeRecompensaDiaria;  // the daily reward: is the seasonal event on
  Handle<ControlDePartida> cYMov, ControlTactil;   // the camera and touch controller
  Handle<ControlDePartida> ColocionCamara;         // the camera follow
  Handle<AjustesDePartida> menuConfiguracion;      // the settings menu
  Handle<BannerDePartida> genericAdds;             // the banner ad of a match
  Handle<WayPoints> waypoint;                      // the checkpoints (they follow alTenerBola)
  std::vector<Handle<TableroDeBloque>> rankings;   // the ten block boards
  Handle<SegundaVidaDePartida> anuncioRespawn;     // the second-life video, for the tilt controller
  Handle<ControlDePartida> CodeAcele;              // the tilt controller of the current track

  void describe(tw::Fields& f) override;
  void awake() override;
  void update() override;

  // --- The match as the features see it (Partida) ---------------------------------------------
  bool enCurso() const override { return partidaCurso; }
  bool deCodigo() const override { return partidaCreador; }
  int pistaMostrada() const override { return MapaMostrado; }
  float tiempo() const override { return TiempoFloat; }
  int monedas() const override { return MonedasObtenidas; }
  float velocidadBola() const override { return velBola; }
  const std::string& codigo() const override { return CodigoPartida; }
  GameObject* bola() const override { return Bola.get(); }
  GameObject* pistaEnJuego() const override { return Mapa.get(); }
  GameObject* panelDerrota() const override { return MenuDerrota.get(); }
  GameObject* barraDePartida() const override { return menuEnPartida.get(); }
  bool vueltaGuardadaALaVista() const override { return viendoVuelta; }
  bool victoriaAbierta() const override { return victoriaAbierta_; }  // the victory panel is up, not yet left
  ControlDePartida* camara() const override { return cYMov.get(); }
  AjustesDePartida* ajustes() const override { return menuConfiguracion.get(); }
  SegundaVidaDePartida* segundaVida() const override { return anuncioRespawn.get(); }
  const std::vector<std::string>& codigosCampania() const override { return CodigosPartidas; }
  // The module templates by module number, the prize piece of this run's tracks in place (the
  // gift box during the seasonal event). Settled on the first ask, which may come before this
  // flow has woken.
  const std::vector<Handle<GameObject>>& modulosDePista() override;
  const std::vector<Color>& colores() const override { return Colores; }
  const GameObject* plantillaBola() const override { return PrefabBola.get(); }
  Materiales materiales() const override { return {Pista, Pista2, Borde}; }
  AvisoCodigo* aviso() const override;
  void jugarCodigo(const std::string& codigo, int premio, int tipo) override;
  void recogerMoneda() override { MonedasObtenidas += 1; }
  void llegarALaMeta(float espera) override { invoke("ganarPartida", espera); }
  void bolaCaida() override { alPerder.avisar(); }
  void volverAlTiempo(float segundos) override { TiempoFloat = segundos; }
  void reiniciar() override { Reiniciar(); }
  void volverAlMenuDePistas() override { IrMenuPartidasVictoria(); }
  void volverAlMenuPrincipal() override { MenuInicial(); }

  // Track menu (menu_partidas_menu.cpp)
  void abrirMenuPartidas();
  void SuguienteMapa();
  void AnteriorMapa();
  void mostrarPista(int pista);  // the track menu on campaign track `pista`
  void MenuInicial();

  // Match start, assembly, pause and restart (menu_partidas_inicio.cpp)
  void iniciarpartida();
  void PorCreador();
  void Reiniciar();
  void pausar();
  void reanudar();
  // The shop opened over the match (from the checkpoints): the in-match bar, with the controls
  // that follow it, and the banner make room for it; back from the shop they return and the
  // match waits in its pause.
  void tiendaEnPartida(bool abierta) override;
  void iniciarAcele();
  void InstanciarBola();
  void AparecerMapa();  // starts the fade-in routine

  // Victory and leaving (menu_partidas_victoria.cpp)
  void ganarPartida();
  void IrMenuPartidasVictoria();
  void SiguentePartidaVictoria();
  void IrMenuPartidasDerrota();
  void valorarLuego();
  void IrAValorar();
  void MonedasRecibidas();
  void cerrarJuego();

  // The state a replay checks at the finish: the ball, the track's pose, the clock, the coins.
  std::uint64_t hashDePartida() const;

  // Reads a code against this flow's colour and module tables (the one way in for every source).
  LecturaCodigo leerCodigo(std::string_view codigo) override;

 private:
  // menu_partidas_menu.cpp
  void mostrarPistaDelMenu();  // lock, number, record line and code of MapaMostrado
  // menu_partidas_inicio.cpp
  void guardarPartes(const CodigoMapa& c);
  void colorear(const CodigoMapa& c);
  void ponerTransparencia(float v);
  void ponerPremio();  // once: the prize piece of the event or the coin
  void inicioComun(bool campania);
  void construirModulos(const CodigoMapa& c);
  void rechazarCodigo(ErrorCodigo e);
  tw::Routine rutinaAparecerMapa(int generacion);
  void quitarPista();       // destroys the track and the ball
  void cancelarLlamadas();  // the pending hand-overs and victory of the last start
  // menu_partidas_victoria.cpp
  void victoriaCampania();
  void victoriaCodigo();
  void lineasResultado(bool siguiente);
  void sonarVictoria();
  tw::Routine rutinaCartelMonedas(int generacion);
  // menu_partidas_repeticion.cpp
  void empezarGrabacion(bool campania);  // also seeds the match's random numbers
  void terminarGrabacion();              // the won match: its replay, the track's best run
  void dejarGrabacion();                 // the match was left
  // menu_partidas.cpp
  void banner(bool encender);
  void pantallaDespierta(bool despierta);
  void activarControles(bool on);
  std::string textoTiempo(float segundos) const;

  bool premioPuesto_ = false;
  LecturaCodigo lecturaMostrada_;  // the shown campaign track's code, read by the track menu
  bool victoriaAbierta_ = false;   // the victory panel is up and its buttons still act
  int generacionFade_ = 0;
  int generacionCartel_ = 0;
  int segundosMostrados_ = -1;
  unsigned interrupcionesVistas_ = 0;  // the platform's count of times the player was away
};

}  // namespace tiltway
