// The notice that progress cannot be saved, in the real game scene: shown once per run, in the
// player's language, when the settings store cannot save; never while saves work.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/play/aviso_guardado.h"

namespace tiltway {
namespace {

namespace fs = std::filesystem;

class AvisoGuardadoTest : public ::testing::Test {
 protected:
  fs::path carpeta;
  std::unique_ptr<tw::GameRuntime> juego;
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
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    o.dataDir = datos;
    juego = std::make_unique<tw::GameRuntime>(o);
    primerInicioHecho(juego->store());
    juego->store().setInt("idioma", idioma);
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
    tw::GameObject* o2 = juego->engine().scene().find("AvisoGuardado");
    ASSERT_TRUE(o2);
    aviso = o2->getComponent<AvisoGuardado>();
    ASSERT_TRUE(aviso);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) juego->engine().frame(1 / 60.f);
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
