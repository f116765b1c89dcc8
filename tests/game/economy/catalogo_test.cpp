// The catalogue's prices, thresholds and labels.
#include <gtest/gtest.h>

#include "game/economy/catalogo.h"

namespace tiltway {
namespace {

using namespace catalogo;

TEST(Catalogo, PriceLabelsShowTheOldAndTheHalvedPriceInTheEvent) {
  struct Caso {
    int pagina, posicion;
    const char* fuera;
    const char* enEvento;
    int precioEvento;
  } casos[] = {
      {kPaginaNormales, 3, "10.000", "10.000-50% 5.000", 5000}, {kPaginaPersonalizables, 1, "150", "150-50% 75", 75},
      {kPaginaEspeciales, 2, "150", "150-50% 75", 75},          {kPaginaHabilidades, 1, "300", "300-50% 150", 150},
      {kPaginaHabilidades, 2, "200", "200-50% 100", 100},       {kPaginaNormales, 1, "", "", 0},
  };
  for (const Caso& c : casos) {
    const Articulo* a = articulo(c.pagina, c.posicion);
    // Stops here on a null article, since the lines below dereference it.
    ASSERT_TRUE(a);
    EXPECT_EQ(etiqueta(*a, false), c.fuera);
    EXPECT_EQ(etiqueta(*a, true), c.enEvento);
    EXPECT_EQ(precio(*a, true), c.precioEvento);
  }
}

TEST(Catalogo, TheDailyRewardBallNeedsAHundredTimesItsPrice) {
  const Articulo& diaria = *articulo(kPaginaNormales, kPosicionRecompensaDiaria);
  // The threshold follows the price in force: 10000 x 100 outside the event, 5000 x 100 in it.
  EXPECT_EQ(umbral(diaria, false), 1000000);
  EXPECT_EQ(umbral(diaria, true), 500000);
  EXPECT_EQ(precio(diaria, false), 10000);
  // For this ordinary ball the threshold is simply its price, without the factor of a hundred.
  EXPECT_EQ(umbral(*articulo(kPaginaNormales, 3), false), 10000);
}

TEST(Catalogo, PagesHoldTheirItemsAndNothingBeyond) {
  EXPECT_EQ(articulosFijos(kPaginaNormales), 5);
  EXPECT_EQ(articulosFijos(kPaginaPersonalizables), 5);
  EXPECT_EQ(articulosFijos(kPaginaEspeciales), 2);
  EXPECT_EQ(articulosFijos(kPaginaHabilidades), 2);
  EXPECT_EQ(articulosFijos(kPaginaObtenerPuntos), 0);
  // Positions count from 1, so 0 gives null just as a position past the end does.
  EXPECT_FALSE(articulo(kPaginaNormales, 0));
  EXPECT_FALSE(articulo(kPaginaNormales, 7));
  EXPECT_EQ(articulo(kPaginaNormales, kPosicionBolaEvento)->indiceBola, 6);  // the event ball, a ball of its own
  // A position on a page is not the index the article carries: position 2 here holds ball 22, and
  // position 2 of the abilities page holds ability 22.
  EXPECT_EQ(articulo(kPaginaEspeciales, 2)->indiceBola, 22);
  EXPECT_EQ(articulo(kPaginaHabilidades, 2)->habilidad, 22);
}

TEST(Catalogo, ThousandsAreSeparatedByDots) {
  EXPECT_EQ(conPuntos(0), "0");
  // The first dot comes with the fourth digit.
  EXPECT_EQ(conPuntos(999), "999");
  EXPECT_EQ(conPuntos(1000), "1.000");
  EXPECT_EQ(conPuntos(1000000), "1.000.000");
}

}  // namespace
}  // namespace tiltway
