// The shop in the real game scene, headless: buying with coins and tickets at the catalogue's
// prices and thresholds, the event's halved prices, paging without wrap-round, the skills,
// colours that survive a restart, the look reaching every match's ball, opening from a match, and
// the wallet copies that never overwrite a reward paid while the shop is open.
#include <gmock/gmock.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render.h"
#include "game/common/textos.h"
#include "game/play/menu_partidas.h"
#include "game/play/way_points.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

using catalogo::kPaginaEspeciales;
using catalogo::kPaginaHabilidades;
using catalogo::kPaginaNormales;
using catalogo::kPaginaObtenerPuntos;
using catalogo::kPaginaPersonalizables;

class Tienda_ : public EntornoTienda {
 protected:
  // Material of the template that a match's ball takes its look from. Callers compare the pointer,
  // so they check that it is the very same material, not one of equal colour.
  tw::Material* lookDeLaPlantilla() {
    return escena().findTemplate("Bola")->getComponent<tw::MeshRenderer>()->material();
  }
  // Material of the ball on display in the shop, which follows the paging before anything is
  // bought or applied.
  tw::Material* lookDelModelo() { return objeto("BolaModel").getComponent<tw::MeshRenderer>()->material(); }
};

TEST_F(Tienda_, TenThousandCoinsBuyTheThirdNormalBallAndOneLessBuysNothing) {
  struct Caso {
    int monedas;
    // Both sides of the price: 10000 coins buy the ball and leave 0, while 9999 leave the wallet,
    // the ball worn and the price label as they were.
    bool compra;
  } casos[] = {{10000, true}, {9999, false}};
  for (const Caso& c : casos) {
    deNuevo([&](tw::SettingsStore& s) { claves::escribir(s, claves::Puntos, c.monedas); });
    abrir();
    irA(kPaginaNormales, 3);
    EXPECT_EQ(etiqueta("Precios"), "10.000");
    EXPECT_TRUE(activo("MonedaImg"));
    // The press itself succeeds in both cases; a refused purchase shows only in the saved values
    // and labels below.
    ASSERT_TRUE(pulsar("Comprar"));
    EXPECT_EQ(leer(claves::Puntos), c.compra ? 0 : c.monedas) << c.monedas;
    EXPECT_EQ(leer(claves::N3), c.compra ? 1 : 0);
    // Buying also puts the ball on: the saved choice goes from 1, the starting ball, to 3.
    EXPECT_EQ(leer(claves::Bola), c.compra ? 3 : 1);
    EXPECT_EQ(etiqueta("Precios"), c.compra ? "" : "10.000");
    EXPECT_EQ(activo("MonedaImg"), !c.compra);
    EXPECT_EQ(activo("AplicarDiseno"), c.compra);
    EXPECT_EQ(etiqueta("DineroText"), std::to_string(c.compra ? 0 : c.monedas));
  }
}

TEST_F(Tienda_, InTheEventTheBallCostsHalfAndItsLabelShowsBothPrices) {
  // Exactly half of 10000, so the purchase can only succeed at the event's price.
  guardar(claves::Puntos, 5000);
  evento->EnEvento = true;
  abrir();
  irA(kPaginaNormales, 3);
  EXPECT_EQ(etiqueta("Precios"), "10.000-50% 5.000");
  ASSERT_TRUE(pulsar("Comprar"));
  EXPECT_EQ(leer(claves::Puntos), 0);
  EXPECT_EQ(leer(claves::N3), 1);
}

TEST_F(Tienda_, TheDailyRewardBallIsSoldOnlyToAHundredTimesItsPrice) {
  struct Caso {
    int monedas;
    int quedan;
    // The ball takes 10000 coins but asks for 100 times that in the wallet. With 1000000 it is
    // sold and 990000 remain; with 999999 nothing changes.
    int n2;
  } casos[] = {{999999, 999999, 0}, {1000000, 990000, 1}};
  for (const Caso& c : casos) {
    deNuevo([&](tw::SettingsStore& s) { claves::escribir(s, claves::Puntos, c.monedas); });
    abrir();
    irA(kPaginaNormales, 2);
    EXPECT_EQ(etiqueta("Precios"), "Recompensa diaria");
    EXPECT_FALSE(activo("MonedaImg"));  // a text, not a price
    ASSERT_TRUE(pulsar("Comprar"));
    EXPECT_EQ(leer(claves::Puntos), c.quedan);
    EXPECT_EQ(leer(claves::N2), c.n2);
    EXPECT_EQ(leer(claves::Bola), c.n2 ? 2 : 1);
  }
}

TEST_F(Tienda_, TheEventBallIsTheSixthNormalItemOnlyOwnedAndOutsideTheEvent) {
  struct Caso {
    int n6;
    bool enEvento;
    // Last position that paging reaches. Only an owned event ball with the event off gives 6;
    // during the event, or without the ball, paging stops at 5.
    int ultimo;
  } casos[] = {{1, false, 6}, {1, true, 5}, {0, false, 5}};
  for (const Caso& c : casos) {
    deNuevo([&](tw::SettingsStore& s) {
      claves::escribir(s, claves::N6, c.n6);
      claves::escribir(s, claves::Puntos, 50000);
    });
    evento->EnEvento = c.enEvento;
    abrir();
    // Eight presses are more than the six possible items, so the position ends at the last one if
    // paging doesn't wrap round.
    for (int i = 0; i < 8; ++i) pulsar("SiguienteBola");
    EXPECT_EQ(t->mostradoN, c.ultimo) << c.n6 << c.enEvento;
    // The checks that follow are about the event ball, which the other two cases don't reach.
    if (c.ultimo != 6) continue;
    EXPECT_EQ(etiqueta("Precios"), "");
    EXPECT_EQ(lookDelModelo(), t->bola_n_6);
    EXPECT_TRUE(activo("AplicarDiseno"));
    // Its Apply puts it on the ball in play, as ball 6, for nothing.
    ASSERT_TRUE(pulsar("Comprar"));
    EXPECT_EQ(leer(claves::Bola), 6);
    EXPECT_EQ(leer(claves::Puntos), 50000);
    EXPECT_EQ(lookDeLaPlantilla(), t->bola_n_6);
    arrancar();  // the next start keeps it on the ball in play
    EXPECT_EQ(lookDeLaPlantilla(), t->bola_n_6);
  }
}

// Tickets have one icon wherever the game shows them: the shop's wallet, prices, gift and
// converter, and the calendar's days 5 and 6, its day-7 and event prize pictures.
TEST_F(Tienda_, EveryTicketIconIsTheSameIcon) {
  const tw::Image& tienda = componenteEn<tw::Image>(escena(), "IconoBilletes");
  for (const char* nombre :
       {"BilleteImg", "BilleteRegalo", "BilleteConvertidor", "DibujoDia5", "DibujoDia6", "ImagenBilletes"}) {
    SCOPED_TRACE(nombre);
    const tw::Image& i = componenteEn<tw::Image>(escena(), nombre);
    EXPECT_EQ(i.color, tienda.color);
    EXPECT_EQ(i.sprite, tienda.sprite);
    EXPECT_EQ(i.rounding, tienda.rounding);
  }
}

TEST_F(Tienda_, PagingStopsAtBothEndsOfEveryPage) {
  abrir();
  struct Caso {
    int pagina, articulos;
  } casos[] = {{kPaginaNormales, 5}, {kPaginaPersonalizables, 5}, {kPaginaEspeciales, 2}, {kPaginaHabilidades, 2}};
  for (const Caso& c : casos) {
    pagina(c.pagina);
    // More presses than any page has items, first back and then forward, so a wrap at either end
    // would leave the position somewhere else.
    for (int i = 0; i < 8; ++i) pulsar("BolaAnterior");
    EXPECT_EQ(posicion(c.pagina), 1) << c.pagina;
    for (int i = 0; i < 8; ++i) pulsar("SiguienteBola");
    EXPECT_EQ(posicion(c.pagina), c.articulos) << c.pagina;
  }
}

TEST_F(Tienda_, TheGravitySkillIsBoughtOnceAndEveryPressWritesItsIndex) {
  guardar(claves::Billetes, 200);
  abrir();
  irA(kPaginaHabilidades, 2);
  EXPECT_EQ(etiqueta("Precios"), "200");
  EXPECT_TRUE(activo("BilleteImg"));
  EXPECT_EQ(etiqueta("TextoPropiedadesCA"), textoDe(t->engine(), t->LGravedad, 0));
  ASSERT_TRUE(pulsar("Comprar"));
  EXPECT_EQ(leer(claves::Billetes), 0);
  EXPECT_EQ(leer(claves::Ca2), 1);
  EXPECT_EQ(leer(claves::Habi), 22);
  EXPECT_FALSE(activo("BotonComprar"));
  EXPECT_FALSE(activo("BilleteImg"));
  // Clearing the chosen skill and refilling the tickets makes the second press tell two things
  // apart: the index must be written again as 22, and the 500 tickets must stay untouched because
  // the skill is already owned.
  guardar(claves::Habi, 0);
  guardar(claves::Billetes, 500);
  ASSERT_TRUE(pulsar("Comprar"));
  EXPECT_EQ(leer(claves::Habi), 22);
  EXPECT_EQ(leer(claves::Billetes), 500);
}

TEST_F(Tienda_, ASkillWithTooFewTicketsStaysForSale) {
  // One ticket short of the price of 300.
  guardar(claves::Billetes, 299);
  abrir();
  irA(kPaginaHabilidades, 1);
  ASSERT_TRUE(pulsar("Comprar"));
  EXPECT_EQ(leer(claves::Ca1), 0);
  EXPECT_EQ(leer(claves::Billetes), 299);
  EXPECT_EQ(leer(claves::Habi), 0);
  EXPECT_EQ(etiqueta("Precios"), "300");
}

TEST_F(Tienda_, AColourOnTheThirdCustomizableBallSurvivesARestart) {
  guardar(claves::Billetes, 150);
  abrir();
  irA(kPaginaPersonalizables, 3);
  ASSERT_TRUE(pulsar("Comprar"));
  // Saved ball numbers carry the page in the tens: 3 is the third normal ball, 13 the third
  // customizable one and 22 the second special one.
  ASSERT_EQ(leer(claves::Bola), 13);
  ASSERT_TRUE(pulsar("Color4"));
  ASSERT_TRUE(pulsar("CerrarTienda"));
  EXPECT_EQ(leer(claves::Color), 4);

  // The new start must rebuild both things from the saved values: the colour on the ball's
  // material, and that material on the template.
  arrancar();
  const tw::Color azul{0, 25 / 255.f, 1, 1};
  EXPECT_EQ(t->bola_p_3->color, azul);
  EXPECT_EQ(lookDeLaPlantilla(), t->bola_p_3);
}

// The colour is kept the moment it is chosen: a game that ends with the shop still open keeps it.
TEST_F(Tienda_, AColourIsKeptWhenChosenEvenIfTheGameEndsWithTheShopOpen) {
  guardar(claves::Billetes, 150);
  abrir();
  irA(kPaginaPersonalizables, 2);
  ASSERT_TRUE(pulsar("Comprar"));
  ASSERT_TRUE(pulsar("Color5"));
  arrancar();  // the game ended with the shop open; this is the next start
  EXPECT_EQ(leer(claves::Color), 5);
  EXPECT_EQ(t->bola_p_2->color, (tw::Color{0, 1, 1, 1}));
  EXPECT_EQ(lookDeLaPlantilla(), t->bola_p_2);
}

TEST_F(Tienda_, AColourButtonOnTheNormalPageColoursTheCustomizableBallShownLast) {
  abrir();
  // Paging on the normal page leaves this position alone. It starts at 1, so the colour goes to
  // the first customizable ball, even though it isn't on display or bought.
  ASSERT_EQ(t->MostradoP, 1);
  ASSERT_TRUE(pulsar("Color1"));
  EXPECT_EQ(t->bola_p_1->color, (tw::Color{1, 0, 0, 1}));
  EXPECT_EQ(t->ColorGuardado, 1);
  EXPECT_EQ(t->bola_p_2->color, (tw::Color{1, 1, 1, 1}));
}

TEST_F(Tienda_, TheBallChosenAtTheLastRunIsTheOneEveryMatchCreates) {
  // The choice is written before the game starts, because the start is what puts it on the
  // template; the match then has to copy it from there.
  arrancar([](tw::SettingsStore& s) { claves::escribir(s, claves::Bola, 22); });
  EXPECT_EQ(lookDeLaPlantilla(), t->bola_e_2);
  auto& mp = componenteEn<MenuPartidas>(escena(), "ContainerMenuPartidas");
  mp.abrirMenuPartidas();
  mp.iniciarpartida();
  // The match's ball does not exist at once; this gives the start of the match time to create it.
  segundos(0.6f);
  ASSERT_TRUE(mp.Bola);
  EXPECT_EQ(mp.Bola->getComponent<tw::MeshRenderer>()->material(), t->bola_e_2);
}

TEST_F(Tienda_, ABuyReadsTheWalletAgainSoARewardPaidMeanwhileIsKept) {
  guardar(claves::Puntos, 10000);
  abrir();
  guardar(claves::Puntos, 30000);  // an ad pays while the shop is open
  irA(kPaginaNormales, 4);
  ASSERT_TRUE(pulsar("Comprar"));
  // The ball costs 10000 and the wallet now holds 30000, so 20000 remain. Charging the 10000 read
  // at opening would save 0 and lose the reward.
  EXPECT_EQ(leer(claves::Puntos), 20000);
  EXPECT_EQ(etiqueta("DineroText"), "20000");
}

TEST_F(Tienda_, OpeningShowsTheFirstNormalBallAndTheWallet) {
  guardar(claves::Puntos, 1234);
  guardar(claves::Billetes, 56);
  abrir();
  EXPECT_TRUE(t->menuActivo);
  EXPECT_EQ(t->mostradoN, 1);
  EXPECT_EQ(lookDelModelo(), t->bola_n_1);
  EXPECT_EQ(etiqueta("DineroText"), "1234");
  EXPECT_EQ(etiqueta("BilletesText"), "56");
  // These menus are hidden by a scale of 0 and shown by a scale of 1, so activeSelf would not tell
  // which one is on screen.
  EXPECT_EQ(objeto("MenuInicio").transform().localScale(), Vec3(0));
  EXPECT_EQ(objeto("MenuTienda").transform().localScale(), Vec3(1));
  // The first ball is already owned: it offers Apply and shows no price icon.
  EXPECT_TRUE(activo("AplicarDiseno"));
  EXPECT_FALSE(activo("MonedaImg"));
  EXPECT_FALSE(activo("BilleteImg"));
  const tw::Transform& camara = objeto("CamaraMovimiento").transform();
  EXPECT_LT(glm::length(camara.position() - Tienda::kPosicionCamara), 1e-4f);
}

TEST_F(Tienda_, TheModelTurnsThirtyDegreesASecondAndChangesAxisEveryTwelve) {
  abrir();
  engine().time().timeScale = 1;
  const Quat antes = objeto("BolaModel").transform().localRotation();
  segundos(1);
  const Quat despues = objeto("BolaModel").transform().localRotation();
  // The angle of the rotation from before to after, which holds whichever axis is in use. One
  // degree of tolerance allows for whole frames.
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(antes) * despues)), 30, 1);
  EXPECT_TRUE(t->rotHoriz);
  // The axis changes at 12 and 24 seconds. The checks fall at about 1, 12.5 and 24.5 seconds, well
  // clear of each change.
  segundos(11.5f);
  EXPECT_FALSE(t->rotHoriz);
  segundos(12);
  EXPECT_TRUE(t->rotHoriz);
  pulsar("CerrarTienda");
  // 13 seconds would take a routine still running past its next change, at 36 seconds, and turn
  // this false.
  segundos(13);
  EXPECT_TRUE(t->rotHoriz);  // the axis routine ended with the shop
}

TEST_F(Tienda_, TheMoreCoinsButtonsPulseAndLeadToTheGetPointsPage) {
  frames(1);
  const float a = objeto("MasMonedasTienda").transform().localScale().x;
  segundos(0.5f);
  const float b = objeto("MasMonedasTienda").transform().localScale().x;
  // Half a second apart, one sample is at the large size and the other at 1. Which comes first
  // depends on the pulse's phase, so only the larger and smaller are compared.
  EXPECT_FLOAT_EQ(std::max(a, b), Tienda::kPulso);
  EXPECT_FLOAT_EQ(std::min(a, b), 1);
  abrir();
  ASSERT_TRUE(pulsar("MasMonedasB"));
  segundos(0.3f);
  EXPECT_EQ(t->pagina(), kPaginaObtenerPuntos);
  EXPECT_EQ(objeto("MenuObPuntos").transform().localScale(), Vec3(1));
  // The get-points page has no items to page through or buy, so those buttons are hidden.
  EXPECT_FALSE(activo("ComprarG"));
  EXPECT_FALSE(activo("SiguienteG"));
}

TEST_F(Tienda_, FromAMatchTheShopOpensOnTheSkillsPageAndLeavesTheMainMenuHidden) {
  auto& mp = componenteEn<MenuPartidas>(escena(), "ContainerMenuPartidas");
  auto& wp = componenteEn<WayPoints>(escena(), "WayPoints");
  mp.abrirMenuPartidas();
  mp.iniciarpartida();
  segundos(0.6f);
  ASSERT_TRUE(wp.TiendaB && wp.TiendaB->gameObject().activeSelf());
  wp.abrirtienda();
  frames(15);
  EXPECT_EQ(t->pagina(), kPaginaHabilidades);
  EXPECT_FALSE(activo("SeleccionBola"));
  EXPECT_TRUE(t->EnPartida);
  frames(5);  // the camera follow would pull the camera back to the ball
  EXPECT_LT(glm::length(objeto("CamaraMovimiento").transform().position() - Tienda::kPosicionCamara), 1e-4f);
  ASSERT_TRUE(pulsar("CerrarTienda"));
  frames(15);
  // Opened from the main menu, closing would bring that menu back; here it must stay at scale 0,
  // because the player returns to the match.
  EXPECT_EQ(objeto("MenuInicio").transform().localScale(), Vec3(0));
  EXPECT_FALSE(t->EnPartida);
}

TEST_F(Tienda_, TheInformationTextCreditsNothing) {
  abrir();
  guardar(claves::Puntos, 10);
  // The information uses the same card and collect button as a reward, so pressing that button
  // here must leave the 10 coins as they are.
  ASSERT_TRUE(pulsar("InformacionDeCompra"));
  frames(15);
  EXPECT_EQ(etiqueta("RecompensaT"), textoDe(t->engine(), t->LInfoCompras, 0));
  EXPECT_EQ(etiqueta("BoRecojerRecompensa"), "Cerrar");
  ASSERT_TRUE(pulsar("RecojerCode"));
  EXPECT_EQ(leer(claves::Puntos), 10);
}

TEST_F(Tienda_, InEnglishThePagesAndLabelsAreEnglish) {
  // Language 1 is English. It is saved before the start, so the texts built while the scene loads
  // are also checked.
  arrancar([](tw::SettingsStore& s) { claves::escribir(s, claves::Idioma, 1); });
  abrir();
  irA(kPaginaNormales, 2);
  EXPECT_EQ(etiqueta("Precios"), "Daily reward");
  // The order matters as well as the words, since the pages are chosen by their position in this
  // list.
  EXPECT_THAT(componenteEn<tw::Dropdown>(escena(), "TipoBola").options,
              ::testing::ElementsAre("Normals", "Customizable", "Specials", "Skills", "Get points"));
}

}  // namespace
}  // namespace tiltway::prueba
