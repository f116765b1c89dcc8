// The notice that progress cannot be saved, in the real game scene: shown once per run, in the
// player's language, when the settings store cannot save; never while saves work.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>

#include "engine/ui/ui.h"
#include "game/play/aviso_guardado.h"
#include "tests/game/common/juego_real.h"

namespace tiltway {
namespace {

namespace fs = std::filesystem;

class AvisoGuardadoTest : public ::testing::Test, public prueba::JuegoEnPrueba {
 protected:
  fs::path carpeta;
  AvisoGuardado* aviso = nullptr;

  void SetUp() override {
    carpeta = fs::temp_directory_path() / ("tw-aviso-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(carpeta);
  }
  void TearDown() override {
    juego.reset();
    fs::remove_all(carpeta);
  }
  // The game with its data folder at `datos`.
  void empezar(const fs::path& datos, int idioma) {
    opciones.dataDir = datos;
    crear();
    primerInicioHecho(store());
    store().setInt("idioma", idioma);
    cargarEscena();
    if (HasFatalFailure()) return;
    tw::GameObject* o2 = escena().find("AvisoGuardado");
    ASSERT_TRUE(o2);
    aviso = o2->getComponent<AvisoGuardado>();
    ASSERT_TRUE(aviso);
  }
  float escala() { return aviso->gameObject().transform().localScale().x; }
  std::string texto() { return aviso->Texto ? aviso->Texto->text : "(no label)"; }
};

// A plain file where the data folder should be: no save can succeed.
TEST_F(AvisoGuardadoTest, SeMuestraUnaVezCuandoNoSePuedeGuardar) {
  { std::ofstream(carpeta / "bloqueo") << "x"; }
  empezar(carpeta / "bloqueo" / "tiltway", 1);
  frames(30);
  EXPECT_EQ(escala(), 0) << "nothing failed yet";

  juego->store().setInt("Puntos", 5);
  EXPECT_FALSE(juego->store().save());
  frames(30);
  EXPECT_NEAR(escala(), 1, 1e-4);
  EXPECT_EQ(texto(), "Your progress cannot be saved. The game goes on and will try again.");

  frames(7 * 60);  // it goes after a few seconds
  EXPECT_EQ(escala(), 0);
  EXPECT_FALSE(juego->store().save());
  frames(30);
  EXPECT_EQ(escala(), 0) << "once per run is enough";
  EXPECT_EQ(juego->store().getInt("Puntos", 0), 5) << "the game goes on with the value";
}

TEST_F(AvisoGuardadoTest, HablaEspaniolYNoApareceSiSeGuarda) {
  empezar(carpeta / "datos", 0);
  juego->store().setInt("Puntos", 5);
  EXPECT_TRUE(juego->store().save());
  frames(30);
  EXPECT_EQ(escala(), 0);

  // The data folder is taken away: a file stands in its place.
  fs::remove_all(carpeta / "datos");
  { std::ofstream(carpeta / "datos") << "x"; }
  juego->store().setInt("Puntos", 6);
  EXPECT_FALSE(juego->store().save());
  frames(30);
  EXPECT_NEAR(escala(), 1, 1e-4);
  EXPECT_EQ(texto(), "No se puede guardar tu progreso. El juego sigue y lo volverá a intentar.");
}

}  // namespace
}  // namespace tiltway
