#pragma once
// One online ranking board of a block of ten campaign tracks: it reads the board from the
// leaderboard service, shows the 50 best totals, finds the player's place, pays a position
// reward when a refresh finds that the date has moved on, and enters the player's summed best
// time once the block is done and the total beats the 50th place (1000 coins for entering).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/net.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/textos.h"
#include "game/online/tableros.h"
#include "game/play/colaboradores_partida.h"

namespace tiltway {

class ControlRanking;
class Partida;

// One parsed entry of the last reply: the player name and the total time.
struct Highscore {
  std::string username;
  int score = 0;
};

// Where a board's requests go: the service root and the board's codes; both empty (the
// requests fail at once) when the game has no leaderboard service.
struct Destino {
  std::string raiz;
  CodigosTablero codigos;
};
Destino destino(tw::Engine& e, std::string_view tablero);

// Coins for holding a place (1-based): 1500 for the first, 50 fewer per place down to 1100 at
// the 9th, then a flat 1000 from the 10th on.
int premioPosicion(int puesto);
inline constexpr int kPremioEntrar = 1000;
inline constexpr int kTiempoSinEntrada = 999999;  // the 50th time while the board has room

class Highscores : public tw::ComponentOf<Highscores, TableroDeBloque> {
 public:
  static constexpr std::string_view kTypeName = "Highscores";

  // --- The board (set with the scene) ------------------------------------------------------------
  std::string tablero;       // the board's name in the board list: its code pair
  int fase = 1;              // first campaign track of the block; suffix of its "raking" key
  std::vector<int> Tiempos;  // only its length counts: the tracks of the block

  // --- Player and standing -----------------------------------------------------------------------
  std::string NombreJugador;
  int CodigoJugador = 0;
  int PuntosJugador = 0;
  int MapaDesbloqueado = 1;
  int SumaTiempos = 0;    // total of the block's best times; 0 while the block is not done
  int TiempoCaptado = 0;  // track number while summing
  int EnRanking = 0;      // 1: the player holds an entry ("raking" + fase)
  bool encontrado = false;
  int CodigoCaptado = 0;  // place counter of the last evaluation (1-based)
  bool DesdeMenuPartidas = false;
  int PuntosRecibirInt = 0;
  int dia = 1, mes = 1, ano = 2018;  // date of the last position reward (own copy)
  std::string FechaEspana;           // network date text
  int idioma = 0;
  int puestoN = 0;
  int TamanoLista = 0;  // the row written last

  // --- Rows (50 each) ------------------------------------------------------------------------------
  std::vector<Handle<tw::Label>> Nombre, TiempoText, PuestoText;
  std::vector<int> TiempoS, CodigosJuagdor;
  std::vector<std::string> NombresString;
  std::vector<Highscore> highscoresList;

  // --- Interface -----------------------------------------------------------------------------------
  Handle<GameObject> MenuRanking, MenuRankings, menuRecompensa;
  Handle<tw::Button> AbrirRanking, ActualizarRanking, Salir, recojerPuntos;
  Handle<tw::Label> TuTiempo, TuPosicion, PuntosRecibidos;
  Handle<tw::Label> EstadoRanking;                                             // says when the board could not be read
  Handle<ControlRanking> controlRanking;                                       // "ControlRanking": the rankings menu
  Handle<Partida> mPartidas;                                                   // the match flow
  std::string LHasRecibido, LporPosicion, LporEntrar, LTuPosicion, LTuTiempo;  // keys of the text table
  std::string LSinConexion;                                                    // the board could not be read
  std::string LPremioPendiente;  // coins granted before and not collected; "{}" the amount

  static constexpr float kPausaReintento = 3;  // real seconds before a failed read may be tried again

  void describe(tw::Fields& f) override;
  void awake() override;
  void start() override;

  void Actualizar();
  void actualizarDesdePartida() override;  // a won match completed this board's block
  void tuTiempo();
  void AbrirMenu();
  void SalirMenu();
  void recivirPuntos();
  void DownloadHighscores();
  void AddNewHighscore(std::string username, int score, int Segundos);
  void FormatHighscores(const std::string& textStream);

  tw::Routine UploadNewHighscore(std::string username, int Code, int Segundos);
  tw::Routine DownloadHighscoresFromDatabase();
  tw::Routine SacarDelRanking();
  tw::Routine MeterRanking();

 private:
  void evaluar();
  void premioPorPosicion(int puesto);
  void mostrarRecompensa();
  // Adds coins to this board's reward, saved with what the caller wrote (one transaction).
  int concederPremio(int monedas);
  int premioPendiente();
  void mostrarPremioPendiente();
  // The screen that asked for the refresh is still up: this board's panel, the rankings list,
  // or the victory that completed the block. A reply that finds it gone opens nothing.
  bool pantallaPropia() const;
  bool victoriaALaVista() const;
  void refrescar();
  tw::Routine reactivarActualizar(int intento);
  bool bloqueHecho() const;
  std::optional<std::array<int, 3>> fechaRed() const;  // day, month, year of FechaEspana
  tw::HttpRequestPtr pedir(std::string url);
  // The add of the player's total: plain, or on a verified board the upload of the block's best
  // runs. Null, with `porque`, when there is no upload to make.
  tw::HttpRequestPtr anadirTotal(const std::string& nombre, int codigo, int segundos, std::string& porque);
  std::string texto(const std::string& clave) const { return textoDe(engine(), clave, idioma); }

  bool escribir_ = true;   // a refresh may write (enter, replace); off after a refused write
  bool entrando_ = false;  // an entry is under way
  int lecturas_ = 0;       // reads started, so an old pause does not re-enable a newer read's button
};

}  // namespace tiltway
