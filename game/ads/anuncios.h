#pragma once
// A rewarded-ad button and the one reward it pays once the player has watched the video:
// "billetes" 5 tickets, "Puntos" 500 coins (both with a notice), "PuntosWay" 500 coins and a
// checkpoint, "dobleRecompensa" the daily reward collected twice over, "respawn" the ball back
// on the track. Every earned event pays, two for one video included. The button is grey while
// no video is loaded; a failed load is tried again after 5 s, 10 s, 20 s ... up to 2 min.

#include <memory>

#include "engine/platform/ads.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/sin_copia.h"
#include "game/play/colaboradores_partida.h"

namespace tiltway {

class WayPoints;
class RecompensaDiaria;
class Acelerometro2;
class derrota;

class Anuncios : public tw::ComponentOf<Anuncios, SegundaVidaDePartida> {
 public:
  static constexpr std::string_view kTypeName = "Anuncios";
  static constexpr int kBilletesPremio = 5, kMonedasPremio = 500;
  static constexpr float kPrimeraEspera = 5, kEsperaMaxima = 120;  // real seconds between loads

  std::string clave;       // set with the scene
  std::string rewardedID;  // empty: the build setting adRewardedUnit
  Handle<tw::Button> m_Button;
  Handle<GameObject> PremioRecibido;
  Handle<tw::Button> PremioRecogido;
  Handle<tw::Label> textoVentanaEmergente, RecojerPremio, TextoPuntos, TextoBilletes;
  int monedas = 0, billetes = 0, idioma = 0;
  std::string LMonedas, LBilletes, LRecojerPremio;  // keys of the text table, from the scene
  Handle<WayPoints> Waypoints;
  Handle<RecompensaDiaria> recompensaDiariaDoble;
  Handle<Acelerometro2> AcelerometroPartida;  // the tilt controller hands itself over on each new track
  Handle<GameObject> UiPartida;
  Handle<derrota> UiMuerte;  // the defeat panel

  void describe(tw::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;  // the button greys while nothing is loaded
  void controlDeLaPista(ControlDePartida& control) override;

  void ShowAd();
  void cartelPremio();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& mensaje);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& mensaje);
  void HandleUserEarnedReward(const tw::AdReward& premio);
  void HandleRewardedAdClosed();

  tw::RewardedAd* anuncio() const { return rewardAd.get(); }
  float esperaCarga() const { return espera_; }  // the pause before the next retry

 private:
  void cargar();
  tw::Routine reintentar(float segundos);
  void pagar();
  void mostrarAviso(const std::string& clave);

  SinCopia<std::unique_ptr<tw::RewardedAd>> rewardAd;
  float espera_ = kPrimeraEspera;
};

}  // namespace tiltway
