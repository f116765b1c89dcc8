// The calendar object's life: its fields, creation with the time query, the first frame's
// buttons and event popup, and the maintenance switch.
#include "game/economy/recompensa_diaria.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/play/generador_mapas.h"

namespace tiltway {

namespace {

// A true/false build setting: "1", "true", "yes" or "on" switch it on; absent keeps `def`.
bool bandera(const std::string& texto, bool def) {
  if (texto.empty()) return def;
  // The match is exact and case-sensitive, so "TRUE", "0" or a misspelt word switches the setting
  // off even when `def` is true; `def` counts only for empty text.
  return texto == "1" || texto == "true" || texto == "yes" || texto == "on";
}

}  // namespace

// Several names here differ only in case and mean different things: dobleRecompensa is the
// multiplier that recojerPremio applies while DobleRecompensa is a scene object, and Billetes is a
// number while billetes is an image. Keep the spelling of each name exact.
void RecompensaDiaria::describe(tw::Fields& f) {
  f.field("ObjetosEvento", ObjetosEvento);
  f.field("restaurar", restaurar);
  f.field("EnEvento", EnEvento);
  f.field("GeneradorNivelDiario", GeneradorNivelDiario);
  f.field("HoraNTP", HoraNTP);
  f.field("dia", dia);
  f.field("mes", mes);
  f.field("ano", ano);
  f.field("UldiaTotal", UldiaTotal);
  f.field("UlAnoTotal", UlAnoTotal);
  f.field("diaTotal", diaTotal);
  f.field("diasMesTotal", diasMesTotal);
  f.field("diasMes", diasMes);
  f.field("diasMesTotalB", diasMesTotalB);
  f.field("diasMesB", diasMesB);
  f.field("Flechas", Flechas);
  f.field("menuRecompesaDiaria", menuRecompesaDiaria);
  f.field("BolaObtenida", BolaObtenida);
  f.field("UltimoDia", UltimoDia);
  f.field("FechaEspana", FechaEspana);
  f.field("monedas", monedas);
  f.field("Billetes", Billetes);
  f.field("dobleRecompensa", dobleRecompensa);
  f.field("RecojerPremio", RecojerPremio);
  f.field("DobleRecompensa", DobleRecompensa);
  f.field("ultimaRecompensa", ultimaRecompensa);
  f.field("texto7Recompensa", texto7Recompensa);
  f.field("bolaRecompensa", bolaRecompensa);
  f.field("BilleteRecompensa", BilleteRecompensa);
  f.field("FechaMapaDiario", FechaMapaDiario);
  f.field("InfoDelEventoGo", InfoDelEventoGo);
  f.field("InfoDelEvento", InfoDelEvento);
  f.field("ConfirmarEvento", ConfirmarEvento);
  f.field("nPremio", nPremio);
  f.field("TipoPremio", TipoPremio);
  f.field("premio", premio);
  f.field("billetes", billetes);
  f.field("Bola", Bola);
  f.field("BotonRecoger", BotonRecoger);
  f.field("botonRecojerGo", botonRecojerGo);
  f.field("MenuRecogerPremio", MenuRecogerPremio);
  f.field("idioma", idioma);
  f.field("LInfoEventoNa", LInfoEventoNa);
  f.field("LBilletes", LBilletes);
  f.field("LBola", LBola);
  f.field("LDia7Opcion1", LDia7Opcion1);
  f.field("LDia7Opcion2", LDia7Opcion2);
  f.operation("Hora", [this] { Hora(); });
  // The returned date is dropped when the query is run by name; what remains is its effect,
  // HoraNTP filled and Hora run.
  f.operation("GetNetworkTime", [this] { GetNetworkTime(); });
  f.operation("recojerPremio", [this] { recojerPremio(); });
  f.operation("Premio25y6", [this] { Premio25y6(); });
  f.operation("PremioFinal", [this] { PremioFinal(); });
  f.operation("recojerPremioNa", [this] { recojerPremioNa(); });
  f.operation("InfoeventoConfirmado", [this] { InfoeventoConfirmado(); });
  f.operation("abrirPremioEvento", [this] { abrirPremioEvento(); });
}

// The build setting decides the event for the whole run, whichever object asks first: the match
// flow may be created before this one (the scene's parts load in any order).
bool RecompensaDiaria::enEvento() {
  if (!eventoAsentado_) {
    // EnEvento is passed as its own default, so the value it already holds stands when the setting
    // is absent.
    EnEvento = bandera(engine().config().get("enEvento"), EnEvento);
    eventoAsentado_ = true;
  }
  return EnEvento;
}

// The stored values are read before the time query because a successful query runs Hora at once,
// and Hora compares the network date with them. The calendar can therefore already be open before
// start connects its button.
void RecompensaDiaria::awake() {
  enEvento();
  if (!EnEvento)
    for (auto& o : ObjetosEvento) activar(o, false);
  const tw::SettingsStore& store = almacen(engine());
  // With 40 stored here, a network date on day 41 of the same year opens the calendar at
  // UltimoDia, day 43 opens it at index 0 again, and day 40 leaves it closed.
  UldiaTotal = claves::leer(store, claves::DiaTotal);
  UlAnoTotal = claves::leer(store, claves::AnoTotal);
  UltimoDia = claves::leer(store, claves::RecompensaDia);
  idioma = claves::leer(store, claves::Idioma);
  BolaObtenida = claves::leer(store, claves::BolaRecompensa);
  GetNetworkTime();
}

void RecompensaDiaria::start() {
  // The listeners keep a handle and test it at each press, so a button that outlives this object
  // calls nothing.
  Handle<RecompensaDiaria> yo(this);
  auto enlazar = [&yo](const Handle<tw::Button>& b, void (RecompensaDiaria::*op)()) {
    if (b)
      b->onClick.add([yo, op] {
        if (yo) (yo.get()->*op)();
      });
  };
  enlazar(ConfirmarEvento, &RecompensaDiaria::InfoeventoConfirmado);
  if (EnEvento) {
    tw::SettingsStore& store = almacen(engine());
    const int vista = claves::leer(store, claves::EventoNavidad);
    engine().log().line("EventoNavidad " + std::to_string(vista));
    if (vista == 0) {
      // The mark is saved before the popup is shown, so a run that ends with the popup still open
      // does not show it again.
      claves::escribir(store, claves::EventoNavidad, 1);
      store.save();
      mostrar(InfoDelEventoGo);
      if (InfoDelEvento) InfoDelEvento->text = textoDe(engine(), LInfoEventoNa, idioma);
    }
  }
  enlazar(RecojerPremio, &RecompensaDiaria::recojerPremio);
  enlazar(BotonRecoger, &RecompensaDiaria::recojerPremioNa);
}

// Clears the mark that start tests, so the popup returns at the next start with the event on. The
// switch resets itself, which keeps the store from being written on every frame.
void RecompensaDiaria::update() {
  if (!restaurar) return;
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::EventoNavidad, 0);
  store.save();
  restaurar = false;
}

std::optional<FechaHora> RecompensaDiaria::GetNetworkTime() {
  auto f = NTP::consultarHora(engine());
  if (!f) return std::nullopt;  // the calendar stays closed in this run
  // HoraNTP has to be set before Hora, which takes day, month and year out of that text. A failed
  // query leaves all these fields as they were.
  HoraNTP = NTP::textoFecha(*f);
  Hora();
  engine().log().line(HoraNTP);
  return f;
}

}  // namespace tiltway
