// Link buttons of the real scene open the addresses the build sets.
#include "engine/ui/ui.h"
#include "game/lang/abrir_urls.h"
#include "tests/game/common/buscar.h"
#include "tests/game/lang/entorno_capturas.h"

namespace tiltway::prueba {
namespace {

using EnlacesEscena = JuegoCapturas;

TEST_F(EnlacesEscena, ThePrivacyTabsButtonsOpenThePrivacyAndStorePages) {
  auto& escena = juego->engine().scene();
  // The settings menu opens its tabs when it is shown: open it as a player does.
  componenteEn<tw::Button>(escena, "BotonConfi").click();
  frames(2);
  componenteEn<tw::Button>(escena, "PrivacidadB").click();
  frames(20);
  componenteEn<tw::Button>(escena, "PaginaPrivacidad").click();
  componenteEn<tw::Button>(escena, "PaginaTienda").click();
  const auto& abiertas = juego->headlessPlatform().openedUrls();
  ASSERT_EQ(abiertas.size(), 2u);
  EXPECT_FALSE(juego->engine().config().get("privacyPage").empty());
  EXPECT_EQ(abiertas[0], juego->engine().config().get("privacyPage"));
  EXPECT_EQ(abiertas[1], juego->engine().config().get("storePage"));
}

TEST_F(EnlacesEscena, ALinkWithAFixedAddressOpensIt) {
  auto& o = juego->engine().scene().create("Enlace");
  auto& boton = o.addComponent<tw::Button>();
  o.addComponent<AbrirUrls>().Url = "https://example.org/";
  frames(1);
  boton.click();
  ASSERT_EQ(juego->headlessPlatform().openedUrls().size(), 1u);
  EXPECT_EQ(juego->headlessPlatform().openedUrls()[0], "https://example.org/");
}

}  // namespace
}  // namespace tiltway::prueba
