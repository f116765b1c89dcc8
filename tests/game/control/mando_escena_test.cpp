// The gamepad in the real scene: Start pauses a match, the pad's arrows choose a button and A
// presses it.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/control/mando_juego.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {
namespace {

class MandoEscena : public ::testing::Test, public JuegoEnPrueba {
 protected:
  // A returning player's game: the first start's notice would take the pad's input.
  void SetUp() override {
    crear();
    primerInicioHecho(store());
    cargarEscena();
    if (HasFatalFailure()) return;
    frames(10);
  }
  void pulsar(const char* boton) {
    juego->scriptedInput().gamepadButton(boton, true);
    frames(1);
    juego->scriptedInput().gamepadButton(boton, false);
    frames(1);
  }
};

TEST_F(MandoEscena, StartPausesARunningMatch) {
  componenteEn<tw::Button>(escena(), "BotonJugar").click();
  frames(20);
  componenteEn<tw::Button>(escena(), "jugarB").click();
  frames(60);
  auto& mp = componenteEn<MenuPartidas>(escena(), "ContainerMenuPartidas");
  // Proves the two clicks really started a match with time running; otherwise a time scale of 0
  // after Start would say nothing.
  ASSERT_TRUE(mp.partidaCurso);
  ASSERT_GT(juego->engine().time().timeScale, 0);
  pulsar("start");
  EXPECT_EQ(juego->engine().time().timeScale, 0) << "paused";
  EXPECT_TRUE(objetoEn(escena(), "Play").activeInHierarchy()) << "the pause menu shows";
}

TEST_F(MandoEscena, StartOutsideAMatchDoesNothing) {
  // The scale is recorded, not assumed, since only a change would matter.
  const float escala = juego->engine().time().timeScale;
  pulsar("start");
  EXPECT_EQ(juego->engine().time().timeScale, escala);
}

TEST_F(MandoEscena, ThePadsArrowsChooseAButtonOnScreenAndAPressesIt) {
  auto& mando = componenteEn<MandoJuego>(escena(), "MandoJuego");
  EXPECT_FALSE(mando.enfocado);
  pulsar("down");
  ASSERT_TRUE(mando.enfocado) << "the first arrow picks a button on screen";
  tw::Button* primero = mando.enfocado.get();
  EXPECT_TRUE(primero->focused);
  bool movido = false;
  // Where the neighbours lie depends on the scene's layout, so each direction is tried until one
  // moves the focus. Stopping there keeps a later arrow from moving it back to the first button.
  for (const char* f : {"down", "right", "up", "left"}) {
    pulsar(f);
    if (mando.enfocado.get() != primero) {
      movido = true;
      break;
    }
  }
  ASSERT_TRUE(movido) << "the arrows move the focus to another button";
  EXPECT_FALSE(primero->focused) << "one button at a time";
  int clics = 0;
  // The counter joins the button's own handlers. pulsar also runs the release frame, so a count of
  // 1 shows that letting go does not click again.
  mando.enfocado->onClick.add([&] { ++clics; });
  pulsar("a");
  EXPECT_EQ(clics, 1) << "A presses the focused button";
}

TEST_F(MandoEscena, TheFocusLeavesAButtonThatIsNoLongerOnScreen) {
  auto& mando = componenteEn<MandoJuego>(escena(), "MandoJuego");
  pulsar("down");
  ASSERT_TRUE(mando.enfocado);
  // Kept because enfocado is about to be cleared; the object is only switched off, not destroyed,
  // so the pointer stays usable below.
  tw::Button* boton = mando.enfocado.get();
  boton->gameObject().setActive(false);
  frames(1);
  EXPECT_FALSE(mando.enfocado);
  EXPECT_FALSE(boton->focused);
}

// An open notice takes the pad's input as it takes the pointer's: with the refused-code card
// over the editor's code menu, the arrows reach only the card's button, never one behind it.
TEST_F(MandoEscena, AnOpenNoticeTakesThePadsArrows) {
  componenteEn<tw::Button>(escena(), "AbrirMenuCreador").click();
  frames(20);
  componenteEn<tw::Button>(escena(), "AbrirMapaCreador").click();
  componenteEn<tw::TextInput>(escena(), "CodeCreador").text = "hola";
  componenteEn<tw::Button>(escena(), "jugarMapa").click();
  frames(20);
  auto& mando = componenteEn<MandoJuego>(escena(), "MandoJuego");
  tw::GameObject& cerrar = objetoEn(escena(), "CerrarAviso");
  for (const char* f : {"down", "right", "up", "left", "down", "left"}) {
    pulsar(f);
    ASSERT_TRUE(mando.enfocado) << f;
    EXPECT_EQ(&mando.enfocado->gameObject(), &cerrar) << f << ": " << mando.enfocado->gameObject().path();
  }
}

}  // namespace
}  // namespace tiltway::prueba
