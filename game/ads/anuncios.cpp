/*
 * Runs one rewarded ad from loading to payment. awake makes the ad, hooks its events to the
 * handlers and only then asks for a load; start wires the buttons, and ShowAd shows a loaded
 * video. An earned reward goes through HandleUserEarnedReward, which refreshes the fields from the
 * store, to pagar, where clave picks the payment. Closing the video loads the next one, while a
 * failed load starts a timed retry. Without an ad service rewardAd stays empty, and the checks on
 * it grey the button and turn loading and showing into no-ops.
 */
#include "game/ads/anuncios.h"

#include <algorithm>
#include <sstream>

#include "engine/core/fields.h"
#include "game/ads/anuncios_genericos.h"
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/control/acelerometro2.h"
#include "game/economy/recompensa_diaria.h"
#include "game/play/derrota.h"
#include "game/play/way_points.h"

namespace tiltway {

void Anuncios::describe(tw::Fields& f) {
  f.field("clave", clave);
  f.field("rewardedID", rewardedID);
  f.field("m_Button", m_Button);
  f.field("PremioRecibido", PremioRecibido);
  f.field("PremioRecogido", PremioRecogido);
  f.field("textoVentanaEmergente", textoVentanaEmergente);
  f.field("RecojerPremio", RecojerPremio);
  f.field("TextoPuntos", TextoPuntos);
  f.field("TextoBilletes", TextoBilletes);
  f.field("monedas", monedas);
  f.field("billetes", billetes);
  f.field("idioma", idioma);
  f.field("LMonedas", LMonedas);
  f.field("LBilletes", LBilletes);
  f.field("LRecojerPremio", LRecojerPremio);
  f.field("Waypoints", Waypoints);
  f.field("recompensaDiariaDoble", recompensaDiariaDoble);
  f.field("AcelerometroPartida", AcelerometroPartida);
  f.field("UiPartida", UiPartida);
  f.field("UiMuerte", UiMuerte);
  f.operation("ShowAd", [this] { ShowAd(); });
  f.operation("cartelPremio", [this] { cartelPremio(); });
}

// Made once with the object; every later load reuses the same ad.
void Anuncios::awake() {
  tw::AdService* servicio = servicioAnuncios(engine());
  if (!servicio) return;
  servicio->initialize([] {});
  if (rewardedID.empty()) rewardedID = engine().config().get("adRewardedUnit");
  rewardAd = servicio->makeRewarded(rewardedID);
  // Hooked up before cargar, so an event raised during the load already finds its handler. The
  // lambdas hold a bare this, so the ad must not outlive this object, which owns it.
  rewardAd->onLoaded = [this] { HandleRewardedAdLoaded(); };
  rewardAd->onFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
  rewardAd->onOpening = [this] { HandleRewardedAdOpening(); };
  rewardAd->onFailedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
  rewardAd->onEarnedReward = [this](const tw::AdReward& r) { HandleUserEarnedReward(r); };
  rewardAd->onClosed = [this] { HandleRewardedAdClosed(); };
  cargar();
}

// A second life has nothing to tell: no texts and no notice to close.
void Anuncios::start() {
  if (clave == "respawn") {
    LMonedas.clear();
    LBilletes.clear();
    LRecojerPremio.clear();
  } else if (clave != "dobleRecompensa" && clave != "PuntosWay" && PremioRecogido) {
    // dobleRecompensa and PuntosWay open no notice, so they need no closing button. The listener
    // holds a Handle because the button may outlive this behaviour; the click then does nothing.
    Handle<Anuncios> yo(this);
    PremioRecogido->onClick.add([yo] {
      if (yo) yo->cartelPremio();
    });
  }
  // A button set with the scene wins over the one on this object. With neither, the video can
  // still be shown through the ShowAd operation.
  if (!m_Button) m_Button = gameObject().getComponent<tw::Button>();
  if (m_Button) {
    Handle<Anuncios> yo(this);
    m_Button->onClick.add([yo] {
      if (yo) yo->ShowAd();
    });
  }
  update();
}

// The track's tilt controller, the one a second life rewinds.
void Anuncios::controlDeLaPista(ControlDePartida& control) {
  // Any other kind of controller leaves null here, and pagar then skips moving the ball but still
  // closes the defeat panel and brings the match UI back.
  AcelerometroPartida = dynamic_cast<Acelerometro2*>(&control);
}

void Anuncios::update() {
  if (m_Button) m_Button->interactable = rewardAd && rewardAd->isLoaded();
}

void Anuncios::cargar() {
  if (rewardAd) rewardAd->load();
}

void Anuncios::ShowAd() {
  if (rewardAd && rewardAd->isLoaded()) rewardAd->show();
}

void Anuncios::HandleRewardedAdLoaded() {
  // A success starts the waits over, so the next failure is retried after 5 s again.
  espera_ = kPrimeraEspera;
  update();  // also while its panel is off, so the button is ready when the panel opens
  engine().log().line("HandleRewardedAdLoaded event received");
}

// No ad to give now: ask again later, each time waiting twice as long, but never more than
// two minutes, so the button comes back to life without the object being made again.
void Anuncios::HandleRewardedAdFailedToLoad(const std::string& mensaje) {
  engine().log().line("HandleRewardedAdFailedToLoad event received with message: " + mensaje);
  // Drops a retry still waiting, so at most one is pending. It ends every routine of this
  // behaviour, so one added for another purpose would be cut off here too.
  stopAllRoutines();
  startRoutine(reintentar(espera_));
  // Doubled after the routine took its value: failures in a row wait 5, 10, 20, 40, 80 and then
  // 120 s, since min(160, 120) caps it.
  espera_ = std::min(espera_ * 2, kEsperaMaxima);
}

tw::Routine Anuncios::reintentar(float segundos) {
  co_await tw::WaitRealSeconds{segundos};
  cargar();
}

// While the second-life video plays the defeat panel must not restart the track.
void Anuncios::HandleRewardedAdOpening() {
  engine().log().line("HandleRewardedAdOpening event received");
  if (clave == "respawn" && UiMuerte) UiMuerte->pararCuentaAtras();
}

void Anuncios::HandleRewardedAdFailedToShow(const std::string& mensaje) {
  engine().log().line("HandleRewardedAdFailedToShow event received with message: " + mensaje);
}

void Anuncios::HandleRewardedAdClosed() {
  cargar();
  engine().log().line("HandleRewardedAdClosed event received");
}

// The amount and type the ad reports go only to the log; what is paid depends on clave and the
// constants of this class.
void Anuncios::HandleUserEarnedReward(const tw::AdReward& premio) {
  std::ostringstream linea;
  linea << "HandleRewardedAdRewarded event received for " << premio.amount << " " << premio.type;
  engine().log().line(linea.str());
  tw::SettingsStore& store = almacen(engine());
  // Read before pagar, because mostrarAviso looks up its text in this language.
  idioma = claves::leer(store, claves::Idioma);
  billetes = claves::leer(store, claves::Billetes);
  monedas = claves::leer(store, claves::Puntos);
  if (clave != "respawn" && RecojerPremio) RecojerPremio->text = textoDe(engine(), LRecojerPremio, idioma);
  pagar();
}

// A clave that matches no branch pays nothing. For PuntosWay the coins are added first, so they
// are paid even when no Waypoints is set.
void Anuncios::pagar() {
  Cartera cartera(almacen(engine()));
  tw::Log& log = engine().log();
  if (clave == "billetes" || clave == "Puntos" || clave == "PuntosWay")
    log.line("Video completed - Offer a reward to the player");
  if (clave == "billetes") {
    billetes = cartera.sumar(Moneda::Billetes, kBilletesPremio);
    mostrarAviso(LBilletes);
  } else if (clave == "Puntos") {
    monedas = cartera.sumar(Moneda::Puntos, kMonedasPremio);
    mostrarAviso(LMonedas);
  } else if (clave == "PuntosWay") {
    monedas = cartera.sumar(Moneda::Puntos, kMonedasPremio);
    if (Waypoints) Waypoints->generarWayPoint();
  } else if (clave == "dobleRecompensa") {
    log.line(clave);
    if (RecompensaDiaria* r = recompensaDiariaDoble.get()) {
      r->dobleRecompensa = 2;
      r->recojerPremio();
      r->dobleRecompensa = 1;  // doubled for this one collection only
    }
  } else if (clave == "respawn") {
    if (AcelerometroPartida) AcelerometroPartida->respawn();
    if (UiMuerte) UiMuerte->gameObject().setActive(false);  // gives the frozen game time back
    activar(UiPartida, true);
    mostrar(UiPartida);
  }
}

// The parameter hides the field of the same name: here clave is a text-table key such as the one
// in LMonedas, not the kind of reward.
void Anuncios::mostrarAviso(const std::string& clave) {
  if (textoVentanaEmergente) textoVentanaEmergente->text = textoDe(engine(), clave, idioma);
  activar(PremioRecibido, true);
  mostrar(PremioRecibido);
}

// Reads both balances again, so the labels show what the store holds as the notice closes, even if
// it changed since the reward was paid.
void Anuncios::cartelPremio() {
  Cartera cartera(almacen(engine()));
  billetes = cartera.saldo(Moneda::Billetes);
  monedas = cartera.saldo(Moneda::Puntos);
  if (TextoBilletes) TextoBilletes->text = std::to_string(billetes);
  if (TextoPuntos) TextoPuntos->text = std::to_string(monedas);
  ocultar(PremioRecibido);
}

}  // namespace tiltway
