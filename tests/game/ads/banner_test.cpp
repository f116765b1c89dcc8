// The match banner: on for a campaign match only, one at a time, gone when the match ends.
#include "tests/game/ads/juego_anuncios.h"

#include "engine/render/render.h"
#include "game/ads/anuncios_genericos.h"
#include "game/play/menu_partidas.h"

namespace tiltway {
namespace {

using prueba::JuegoAnuncios;
using prueba::Partida;

TEST(Banner, ACampaignMatchShowsOneBannerOfItsSizeAtTheBottomCentre) {
  Partida p;
  ASSERT_TRUE(p.mp().partidaCurso);
  EXPECT_EQ(p.ads().bannersShown(), 1u);
  tw::GameObject& b = p.objeto("BannerCasa");
  auto* r = b.getComponent<tw::RectLayout>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size, tw::Vec3(468, 60, 0));
  EXPECT_EQ(r->anchor, tw::Vec3(0.5f, 0, 0));
  EXPECT_EQ(r->pivot, tw::Vec3(0.5f, 0, 0));
}

// The corner controls of a match (both checkpoint pairs, the gravity skill) stand above the
// banner while it shows, and go back down once it is gone.
TEST(Banner, CoversNoControlOfTheMatch) {
  Partida p(5000);
  const tw::Vec2 pantalla{1280, 720};
  auto rect = [&](std::string_view n) { return tw::widgetScreenRect(p.objeto(n), pantalla); };
  auto seCruzan = [](const tw::ScreenRect& a, const tw::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  const char* controles[] = {"PonerWayPointIzq", "IrWayPointIzq", "PonerWayPoint", "IrWayPointBoton", "GravedadButton"};
  p.objeto("MenuGravedad").transform().setLocalScale({1, 1, 1});
  p.objeto("BarraGravedad").transform().setLocalScale({1, 1, 1});
  p.frames(2);
  ASSERT_TRUE(p.objeto("BannerCasa").activeInHierarchy());
  auto banner = rect("BannerCasa");
  ASSERT_TRUE(banner);
  for (const char* n : controles) {
    SCOPED_TRACE(n);
    auto r = rect(n);
    ASSERT_TRUE(r) << "not on screen during the match";
    EXPECT_FALSE(seCruzan(*r, *banner));
  }
  p.llamarMp("IrMenuPartidasDerrota");
  p.frames(2);
  p.objeto("UIWayPoint").setActive(true);  // hidden once the match is left; woken to see it step down
  p.frames(2);
  EXPECT_EQ(p.objeto("UIWayPoint").getComponent<tw::RectLayout>()->offset.y, 0)
      << "the controls stay up without a banner";
}

TEST(Banner, RestartingTheMatchLeavesExactlyOneBanner) {
  Partida p;
  p.llamarMp("Reiniciar");
  p.frames(2);
  p.llamarMp("Reiniciar");
  p.frames(30);
  EXPECT_EQ(p.ads().bannersShown(), 1u);
  EXPECT_EQ(p.engine().scene().findAll("BannerCasa").size(), 1u);
}

TEST(Banner, VictoryLeavingAndTheMainMenuTakeItAway) {
  for (const char* op : {"ganarPartida", "IrMenuPartidasDerrota", "MenuInicial"}) {
    SCOPED_TRACE(op);
    Partida p;
    ASSERT_EQ(p.ads().bannersShown(), 1u);
    p.llamarMp(op);
    p.frames(2);
    EXPECT_EQ(p.ads().bannersShown(), 0u);
    EXPECT_TRUE(p.engine().scene().findAll("BannerCasa").empty());
  }
}

TEST(Banner, AMatchFromAMapCodeShowsNone) {
  JuegoAnuncios j;
  j.empezar();
  j.de<MenuPartidas>("ContainerMenuPartidas").CodigoPartida = "1-2;13.0.1.2.14.";
  j.de<MenuPartidas>("ContainerMenuPartidas").PorCreador();
  j.frames(30);
  EXPECT_TRUE(j.de<MenuPartidas>("ContainerMenuPartidas").partidaCurso);
  EXPECT_EQ(j.ads().bannersShown(), 0u);
}

TEST(Banner, SwitchingItOffTwiceOrWithNoneDoesNothing) {
  JuegoAnuncios j;
  j.empezar();
  auto& g = j.de<AnunciosGenericos>("BannerPartida");
  g.desactivarBanner();
  g.activarBanner();
  j.frames(2);
  g.desactivarBanner();
  g.desactivarBanner();
  j.frames(2);
  EXPECT_EQ(j.ads().bannersShown(), 0u);
  EXPECT_FALSE(g.bannerActual());
}

}  // namespace
}  // namespace tiltway

namespace tiltway {
namespace {

// The general-purpose rewarded ad: each earned event calls its listeners; every close makes a
// new ad for the next showing (from inside the old one's closed event).
TEST(AnuncioGenerico, EarnedEventsCallTheListenersAndEveryCloseMakesANewAd) {
  prueba::JuegoAnuncios j;
  j.empezar();
  auto& g = j.engine().scene().create("VideoGenerico").addComponent<AnunciosGenericos>();
  g.tipoAnuncio = AnunciosGenericos::reward;
  g.visualizazionCompletada = {"VideoBilletes.cartelPremio", "sin punto", "NoExiste.cartelPremio"};
  j.frames(3);
  j.ads().script() = {true, 2, false};
  const std::size_t cargas = j.ads().loadRequests();
  j.store().setInt("Puntos", 77);
  g.activarRewardedGenerico();
  j.frames(3);
  EXPECT_EQ(j.de<tw::Label>("DineroText").text, "77");
  EXPECT_EQ(j.ads().loadRequests(), cargas + 1);
  j.store().setInt("Puntos", 78);
  g.activarRewardedGenerico();
  j.frames(3);
  EXPECT_EQ(j.de<tw::Label>("DineroText").text, "78") << "the new ad shows and pays too";
}

}  // namespace
}  // namespace tiltway
