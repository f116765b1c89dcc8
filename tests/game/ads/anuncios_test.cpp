// The rewarded-video buttons of the real scene: what each pays, how often, and what the player
// sees of it.
#include "tests/game/ads/juego_anuncios.h"

#include "game/economy/recompensa_diaria.h"
#include "game/play/way_points.h"

namespace tiltway {
namespace {

using prueba::JuegoAnuncios;
using prueba::Partida;

// A video that plays out on the next frame, with `premios` earned events.
void videoInstantaneo(JuegoAnuncios& j, int premios = 1, bool premioTrasCerrar = false) {
  j.ads().script() = {true, premios, premioTrasCerrar};
}

TEST(Anuncios, EveryEarnedEventPaysItsRewardIntoTheStore) {
  struct Caso {
    const char* boton;
    const char* clave;
    int premios;
    bool trasCerrar;
    int puntos, billetes;
  } casos[] = {
      {"VideoMonedas", "Puntos", 1, false, 500, 0},
      {"VideoMonedas", "Puntos", 2, false, 1000, 0},
      {"VideoMonedas", "Puntos", 1, true, 500, 0},
      {"VideoBilletes", "billetes", 1, false, 0, 5},
      {"VideoBilletes", "billetes", 2, true, 0, 10},
      {"VideoMasDinero", "Puntos", 2, false, 1000, 0},  // no match: nothing to place
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.boton) + " x" + std::to_string(c.premios) + (c.trasCerrar ? " after closing" : ""));
    JuegoAnuncios j;
    j.empezar();
    videoInstantaneo(j, c.premios, c.trasCerrar);
    ASSERT_TRUE(j.anuncio(c.boton).anuncio()->isLoaded());
    j.anuncio(c.boton).ShowAd();
    j.frames(3);
    EXPECT_EQ(j.leer("Puntos"), c.puntos);
    EXPECT_EQ(j.leer("billetes"), c.billetes);
    // Paid straight into the saved game: a fresh read of the file agrees.
    EXPECT_EQ(j.store().getInt(c.clave, 0), c.clave == std::string("Puntos") ? c.puntos : c.billetes);
    EXPECT_TRUE(j.enElLog("Video completed - Offer a reward to the player"));
    EXPECT_TRUE(j.enElLog("HandleRewardedAdRewarded event received for 1 Reward"));
    EXPECT_TRUE(j.anuncio(c.boton).anuncio()->isLoaded()) << "the next video loads once this one closes";
  }
}

// Short of coins for a checkpoint: the more-coins panel's video pays 500 and places it at once.
TEST(Anuncios, TheMoreCoinsVideoPaysAndPlacesTheCheckpoint) {
  Partida p(100);
  p.click("PonerWayPoint");
  p.frames(2);
  EXPECT_FALSE(p.de<WayPoints>("WayPoints").WayPointEstablecido);
  EXPECT_EQ(p.leer("Puntos"), 100);
  videoInstantaneo(p);
  p.click("VideoMasDinero");
  p.frames(3);
  EXPECT_TRUE(p.de<WayPoints>("WayPoints").WayPointEstablecido);
  EXPECT_EQ(p.leer("Puntos"), 300) << "100 + 500 for the video - 300 for the checkpoint";
  EXPECT_FALSE(p.objeto("PremioAnuncio").activeSelf()) << "no notice";
}

TEST(Anuncios, TheCoinsNoticeSpeaksTheStoredLanguage) {
  for (int idioma : {0, 1}) {
    JuegoAnuncios j;
    j.store().setInt("idioma", idioma);
    j.empezar();
    videoInstantaneo(j);
    j.anuncio("VideoMonedas").ShowAd();
    j.frames(3);
    EXPECT_EQ(j.de<tw::Label>("TextoPremioAnuncio").text,
              idioma ? "You won 500 coins for watching this add. Congratulations!"
                     : "Has recibido 500 monedas por la visualización de este anuncio. ¡Felicidades!");
    EXPECT_EQ(j.de<tw::Label>("RecogerPremioAnuncio").text, idioma ? "Pick" : "Recoger");
    EXPECT_TRUE(j.objeto("PremioAnuncio").activeSelf());
    // Picking the notice shows the balances read afresh.
    j.store().setInt("billetes", 7);
    j.click("RecogerPremioAnuncio");
    EXPECT_EQ(j.de<tw::Label>("DineroText").text, "500");
    EXPECT_EQ(j.de<tw::Label>("BilletesText").text, "7");
  }
}

TEST(Anuncios, TheSecondLifeHasNoTextsNoNoticeAndNeverShowsOne) {
  JuegoAnuncios j;
  j.empezar();
  Anuncios& a = j.anuncio("VideoSegundaVida");
  EXPECT_EQ(a.clave, "respawn");
  EXPECT_TRUE(a.LMonedas.empty());
  EXPECT_TRUE(a.LBilletes.empty());
  EXPECT_TRUE(a.LRecojerPremio.empty());
  EXPECT_FALSE(a.PremioRecogido);
  videoInstantaneo(j);
  a.ShowAd();
  j.frames(3);
  EXPECT_FALSE(j.objeto("PremioAnuncio").activeSelf());
  EXPECT_EQ(j.leer("Puntos"), 0);
}

TEST(Anuncios, ThePressOfAButtonWithNoVideoLoadedDoesNothingAndTheButtonIsGrey) {
  JuegoAnuncios j;
  j.ads().setFill(tw::AdFill::NoFill);
  j.empezar();
  tw::Button& boton = j.de<tw::Button>("VideoMonedas");
  EXPECT_FALSE(boton.interactable);
  j.anuncio("VideoMonedas").ShowAd();
  j.frames(400);
  EXPECT_FALSE(j.ads().playing());
  EXPECT_FALSE(j.objeto("PremioAnuncio").activeSelf());
  EXPECT_EQ(j.leer("Puntos"), 0);
}

// Without the retry a failed load left the button dead for good.
TEST(Anuncios, AFailedLoadIsTriedAgainAfterALongerPauseEachTime) {
  JuegoAnuncios j;
  j.ads().setFill(tw::AdFill::NoFill);
  j.empezar();
  Anuncios& a = j.anuncio("VideoMonedas");
  // Real seconds from one load request to the next.
  auto hastaElSiguiente = [&] {
    const std::size_t n = j.ads().loadRequests();
    int frames = 0;
    while (j.ads().loadRequests() == n && frames < 200 * 60) {
      j.frames(1);
      ++frames;
    }
    return frames / 60.f;
  };
  hastaElSiguiente();  // the first retry, counted from an unknown point of the start
  for (float pausa : {10.f, 20.f, 40.f, 80.f, 120.f, 120.f}) EXPECT_NEAR(hastaElSiguiente(), pausa, 0.1f);
  // The service has ads again: the next retry loads one, the button comes back and the pause
  // starts again from 5 s.
  j.ads().setFill(tw::AdFill::Fill);
  hastaElSiguiente();
  j.frames(2);
  EXPECT_TRUE(a.anuncio()->isLoaded());
  EXPECT_TRUE(j.de<tw::Button>("VideoMonedas").interactable);
  EXPECT_FLOAT_EQ(a.esperaCarga(), 5);
}

TEST(Anuncios, AFailureToShowIsOnlyLogged) {
  JuegoAnuncios j;
  j.empezar();
  j.ads().setFill(tw::AdFill::FailShow);
  j.anuncio("VideoBilletes").ShowAd();
  j.frames(3);
  EXPECT_TRUE(j.enElLog("HandleRewardedAdFailedToShow event received with message: "));
  EXPECT_EQ(j.leer("billetes"), 0);
  EXPECT_FALSE(j.objeto("PremioAnuncio").activeSelf());
}

TEST(Anuncios, TheDoubleRewardCollectsTheDayTwiceOverOnce) {
  JuegoAnuncios j;
  j.empezar();
  RecompensaDiaria& r = j.de<RecompensaDiaria>("RecompensaDiaria");
  Anuncios& a = j.anuncio("DobleRecompensa");
  EXPECT_TRUE(j.objeto("DobleRecompensa").activeSelf()) << "shown: the ads are there to double it";
  EXPECT_EQ(a.recompensaDiariaDoble.get(), &r);
  videoInstantaneo(j);
  a.ShowAd();
  j.frames(3);
  EXPECT_TRUE(j.enElLog("dobleRecompensa"));
  EXPECT_EQ(r.dobleRecompensa, 1) << "doubled for that one collection only";
}

}  // namespace
}  // namespace tiltway
