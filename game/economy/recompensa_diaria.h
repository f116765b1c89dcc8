#pragma once
// The daily reward calendar: once per network day a seven-day calendar opens and pays the day's
// reward (coins on days 1 to 4, tickets on days 5 and 6, on day 7 the daily-reward ball, then
// tickets once it is owned); coming back the next day walks on, missing a day starts again at
// day 1. Whether a new day has begun comes from the time server, never from the device. After a
// collection the daily track is generated. The same object carries the seasonal (Christmas)
// event: its objects, its information popup and its prizes.

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/economy/ntp.h"
#include "game/play/colaboradores_partida.h"

namespace tiltway {

class GeneradorMapas;

class RecompensaDiaria : public tw::ComponentOf<RecompensaDiaria, EventoDeTemporada> {
 public:
  static constexpr std::string_view kTypeName = "RecompensaDiaria";
  static constexpr int kDias = 7;
  static constexpr int kBolaRecompensa = 2;  // "bola" of the day-7 ball
  static constexpr int kBilletesEvento = 70;

  // Event
  std::vector<Handle<GameObject>> ObjetosEvento;
  bool restaurar = false;
  bool EnEvento = false;  // from the build setting enEvento (TILTWAY_ENEVENTO)
  // Network date
  Handle<GeneradorMapas> GeneradorNivelDiario;
  std::string HoraNTP;
  int dia = 0, mes = 0, ano = 0;
  int UldiaTotal = 0;
  int UlAnoTotal = 0;  // copy of "anoTotal"; 0 for a save from before the year was kept
  int diaTotal = 0;
  std::vector<int> diasMesTotal, diasMes, diasMesTotalB, diasMesB;
  // Calendar
  std::vector<Handle<GameObject>> Flechas;
  Handle<GameObject> menuRecompesaDiaria;
  int BolaObtenida = 0;
  int UltimoDia = 0;
  std::string FechaEspana;
  int monedas = 0, Billetes = 0;
  int dobleRecompensa = 1;
  Handle<tw::Button> RecojerPremio;
  Handle<GameObject> DobleRecompensa;
  Handle<tw::Image> ultimaRecompensa;
  Handle<tw::Label> texto7Recompensa;
  Handle<tw::Image> bolaRecompensa, BilleteRecompensa;
  Handle<tw::Label> FechaMapaDiario;
  // Event popup and prize panel
  Handle<GameObject> InfoDelEventoGo;
  Handle<tw::Label> InfoDelEvento;
  Handle<tw::Button> ConfirmarEvento;
  int nPremio = 0;
  Handle<tw::Label> TipoPremio;
  Handle<tw::Image> premio;
  Handle<tw::Image> billetes, Bola;
  Handle<tw::Button> BotonRecoger;
  Handle<GameObject> botonRecojerGo;
  Handle<GameObject> MenuRecogerPremio;
  int idioma = 0;
  std::string LInfoEventoNa, LBilletes, LBola, LDia7Opcion1, LDia7Opcion2;  // keys of the text table

  void describe(tw::Fields& f) override;
  bool enEvento() override;
  void awake() override;   // creation: event objects, stored state, the time query
  void start() override;   // first frame: buttons, the event popup once per installation
  void update() override;  // the maintenance switch `restaurar`

  // The time query; on success HoraNTP is set and Hora runs. Returns the local date-time.
  std::optional<FechaHora> GetNetworkTime();
  static std::uint32_t SwapEndianness(std::uint64_t x) { return NTP::SwapEndianness(x); }
  // Decides from the network date whether the calendar opens, and on which day.
  void Hora();
  // Pays the day's reward (times dobleRecompensa), records today, closes the calendar and
  // generates the daily track. Only while the calendar is open, once.
  void recojerPremio();
  bool calendarioAbierto() const { return abierto_; }

  // Day of the year of a date (1 January = 1), by the month tables; Gregorian leap years.
  int diaDelAno(int d, int m, int a) const;
  static bool esBisiesto(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

  // Event prizes, offered in the prize panel.
  void Premio25y6();
  void PremioFinal();
  void recojerPremioNa();
  void InfoeventoConfirmado();
  // The event's gift box on a track was reached: the tickets prize on 25 December and 6 January
  // while not yet collected, otherwise the event ball while it is not owned; the prize panel
  // opens with what is offered.
  void abrirPremioEvento();

 private:
  void abrirCalendario(int marcador);
  void mostrarDia7();
  bool abierto_ = false;
  bool eventoAsentado_ = false;  // EnEvento took the build setting
};

}  // namespace tiltway
