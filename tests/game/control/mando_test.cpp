// A gamepad through SDL's game controller API: a virtual controller of SDL's own stands in for
// a real one, so the whole road from the stick to the track is the player's.
#include <SDL.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/platform/sdl_input.h"
#include "entorno_control.h"

namespace tiltway::prueba {
namespace {

// One match with its input from SDL, as in the windowed game.
struct Partida : EntornoControl {
  tw::SdlInput sdl;
  Partida() { input.setSource(&sdl); }
  void TestBody() override {}
  // One frame; the SDL events go to this game (a second game of the test gets none).
  void cuadro(bool eventos = true) {
    SDL_PumpEvents();
    SDL_Event e;
    while (eventos && SDL_PollEvent(&e)) sdl.handleEvent(e);
    frames(1);
  }
  void empezar() {
    SetUp();
    escribir(claves::Gyro, 1);  // the tilt scheme
    entregarBola();
  }
  Quat giroPista() const { return raiz->transform().rotation(); }
  const tw::InputState& estado() const { return input.state(); }
};

SDL_Event tecla(SDL_Keycode k, bool abajo) {
  SDL_Event e{};
  e.type = abajo ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

// SDL's virtual game controller: axes and buttons in the game controller API's own order.
struct MandoVirtual {
  SDL_Joystick* joystick = nullptr;
  int indice = -1;
  MandoVirtual() {
    indice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (indice >= 0) joystick = SDL_JoystickOpen(indice);
  }
  ~MandoVirtual() { desenchufar(); }
  void desenchufar() {
    if (!joystick) return;
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(indice);
    joystick = nullptr;
  }
  void palanca(Sint16 x, Sint16 y) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y);
  }
  void boton(SDL_GameControllerButton b, bool abajo) { SDL_JoystickSetVirtualButton(joystick, b, abajo ? 1 : 0); }
};

TEST(Mando, AScriptedGamepadsStickTiltsTheTrackLikeTheKeysDo) {
  Partida conTeclas, conMando;
  conTeclas.empezar();
  conMando.empezar();
  MandoVirtual mando;
  ASSERT_NE(mando.joystick, nullptr) << SDL_GetError();
  for (int i = 0; i < 3; ++i) conMando.cuadro();
  ASSERT_TRUE(conMando.estado().gamepad.connected);

  conTeclas.sdl.handleEvent(tecla(SDLK_LEFT, true));
  mando.palanca(-32767, 0);  // the stick all the way left
  for (int i = 0; i < 30; ++i) {
    conTeclas.cuadro(false);
    conMando.cuadro();
  }
  EXPECT_GT(glm::angle(conTeclas.giroPista()), glm::radians(1.f)) << "the keys turned the track";
  EXPECT_NEAR(std::abs(glm::dot(conTeclas.giroPista(), conMando.giroPista())), 1, 1e-6f)
      << "the stick turns it the same";
  EXPECT_EQ(conTeclas.sdl.phone().tiltDegrees(), conMando.sdl.phone().tiltDegrees());

  // Half way up: half the lean, toward the top edge.
  mando.palanca(0, -16384);
  for (int i = 0; i < 120; ++i) conMando.cuadro();
  EXPECT_NEAR(conMando.sdl.phone().tiltDegrees().x, 0, 1e-2f);
  EXPECT_GT(conMando.sdl.phone().tiltDegrees().y, 0.2f * conMando.sdl.phone().maxTiltDegrees);
  EXPECT_LT(conMando.sdl.phone().tiltDegrees().y, 0.5f * conMando.sdl.phone().maxTiltDegrees);
}

TEST(Mando, PluggingInAndPullingOutWhileTheGameRuns) {
  Partida partida;
  partida.empezar();
  partida.cuadro();
  EXPECT_FALSE(partida.estado().gamepad.connected);
  {
    MandoVirtual mando;
    ASSERT_NE(mando.joystick, nullptr) << SDL_GetError();
    partida.cuadro();
    EXPECT_TRUE(partida.estado().gamepad.connected);
    mando.boton(SDL_CONTROLLER_BUTTON_A, true);
    mando.palanca(32767, 0);
    partida.cuadro();
    EXPECT_TRUE(partida.estado().gamepad.down("a"));
    EXPECT_GT(partida.estado().gamepad.leftStick.x, 0.99f);
    partida.cuadro();
    EXPECT_FALSE(partida.estado().gamepad.down("a")) << "a press shows for one frame";
    EXPECT_TRUE(partida.estado().gamepad.held.count("a"));
    mando.desenchufar();
    partida.cuadro();
  }
  EXPECT_FALSE(partida.estado().gamepad.connected);
  EXPECT_TRUE(partida.estado().gamepad.held.empty()) << "nothing stays held on a pad that is gone";
  EXPECT_EQ(partida.estado().gamepad.leftStick, Vec2(0));
  for (int i = 0; i < 120; ++i) partida.cuadro();
  EXPECT_NEAR(glm::length(partida.sdl.phone().tiltDegrees()), 0, 1e-3f) << "the phone levels out again";
  MandoVirtual otro;  // and a pad plugged in later works too
  partida.cuadro();
  EXPECT_TRUE(partida.estado().gamepad.connected);
}

}  // namespace
}  // namespace tiltway::prueba
