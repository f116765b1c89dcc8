// Players on one service are told apart by their player code: each installation draws its own
// from the system's secure source (never from the game's seeded generator, so installations
// running the same seed still differ), and keeps it when the name changes.
#include <set>

#include "engine/core/random.h"
#include "entorno_online.h"

namespace tiltway::prueba {
namespace {

class Jugadores : public EntornoOnline {};

TEST_F(Jugadores, InstallationsWithTheSameSeedMakeDifferentPlayerCodes) {
  std::set<int> codigos;
  for (int i = 0; i < 3; ++i) {
    crear();  // a fresh installation, seeded as every test game is
    primerInicioHecho(store());
    cargarEscena();
    frames(3);
    control().abrirMenu();
    control().NombreText->setText("Ana");
    control().GuardarAbrir();
    const int codigo = claves::leer(store(), claves::CodigoJugador);
    EXPECT_GE(codigo, 1);
    EXPECT_LE(codigo, 1000000000);
    codigos.insert(codigo);
  }
  EXPECT_EQ(codigos.size(), 3u);
}

TEST(CodigosSeguros, TheSecureRangeStaysInItsBoundsAndIsNotTheSeededGenerator) {
  std::set<int> vistos;
  for (int i = 0; i < 200; ++i) {
    const int v = tw::secureRange(1000, 1009);
    EXPECT_GE(v, 1000);
    EXPECT_LE(v, 1009);
    vistos.insert(v);
  }
  EXPECT_EQ(vistos.size(), 10u) << "every value turns up";
  EXPECT_EQ(tw::secureRange(7, 7), 7);
  EXPECT_NE(tw::secureRandom64(), tw::secureRandom64());
  const int extremo = tw::secureRange(INT32_MIN, INT32_MAX);  // the whole range, no overflow
  (void)extremo;
}

}  // namespace
}  // namespace tiltway::prueba
