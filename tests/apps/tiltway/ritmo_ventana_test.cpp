// The window's frames at any display pacing play the game's fixed steps: a replay watched in a
// real window whose display frames are 60, 90 or 120 Hz, uneven, or broken by 100 ms hitches
// (their lengths fed to the window, never read from the wall clock) plays the same steps as
// headless, to the same time and state at the finish. And between two steps the picture is
// drawn between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/platform/app.h"
#include "engine/platform/virtual_display.h"
#include "engine/render/render.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/reproducir_vuelta.h"
#include "game/game.h"

namespace tiltway::prueba {
namespace {

// A replay watched in a hidden window, each display frame as long as the pacing says in turn.
class VentanaConRitmo : public EscenarioAutopiloto {
 public:
  VentanaConRitmo(std::vector<double> ritmo)
      : juego_(opcionesDelJuego()), app_(juego_.engine(), ventana()), ritmo_(ritmo) {}
  tw::GameRuntime& runtime() override { return juego_; }
  bool empezar(std::string& error) override { return app_.open(error) && juego_.loadScene(error); }
  bool fotograma() override {
    ++fotogramas;
    const long antes = app_.stepsRun();
    const bool sigue = app_.frameAfter(ritmo_[static_cast<std::size_t>(fotogramas) % ritmo_.size()]);
    masPasos = std::max(masPasos, app_.stepsRun() - antes);
    return sigue;
  }
  tw::ScriptedInput& manos() override { return juego_.scriptedInput(); }
  tw::App& app() { return app_; }
  long fotogramas = 0;
  long masPasos = 0;  // the most steps one display frame ran

 private:
  static tw::AppOptions ventana() {
    tw::AppOptions o;
    o.width = 320;  // a small picture: what counts here is the steps
    o.height = 180;
    o.hidden = true;
    o.uncapped = true;
    o.assets = opcionesDelJuego().assets;
    return o;
  }
  tw::GameRuntime juego_;
  tw::App app_;
  std::vector<double> ritmo_;
};

TEST(RitmoDeVentana, AnyDisplayPacingPlaysTheSameStepsAsHeadless) {
  tw::VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << "no display for a window (" << display.reason() << ")";
  EscenarioSinVentana grabacion(opcionesDelJuego(), 1 / 60.f);
  PartidaAutopiloto partida;
  partida.pista = 1;
  ASSERT_TRUE(jugarConAutopiloto(grabacion, partida).terminada());
  const tw::Replay vuelta = *grabacion.runtime().replays().lastFinished();
  const ResultadoReproduccion sinVentana = reproducirVuelta(opcionesDelJuego(), vuelta);
  ASSERT_TRUE(sinVentana.terminada) << sinVentana.motivo;

  const struct {
    const char* nombre;
    std::vector<double> ritmo;
  } ritmos[] = {
      {"60 Hz", {1.0 / 60}},
      {"90 Hz", {1.0 / 90}},
      {"120 Hz", {1.0 / 120}},
      {"uneven", {0.016, 0.004, 0.031, 0.0125, 0.002, 0.0333, 0.009}},
      {"100 ms hitches", {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 0.1}},
      {"stalls of a second", {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0}},
  };
  for (const auto& r : ritmos) {
    VentanaConRitmo ventana(r.ritmo);
    const ResultadoReproduccion vista = reproducirVuelta(ventana, vuelta);
    ASSERT_TRUE(vista.terminada) << r.nombre << ": " << vista.motivo;
    EXPECT_EQ(vista.tiempo, sinVentana.tiempo) << r.nombre;
    EXPECT_EQ(vista.estado, sinVentana.estado) << r.nombre;
    EXPECT_EQ(vista.pasos, sinVentana.pasos) << r.nombre;
    EXPECT_LE(ventana.masPasos, 15) << r.nombre << ": a stall ran more steps than it may catch up";
    RecordProperty(std::string(r.nombre) + " display frames", static_cast<int>(ventana.fotogramas));
  }
}

// A display frame between two steps draws the picture between them: at 120 Hz every other frame
// runs no step and is drawn half-way; a script's frame (one step each) draws its step.
TEST(RitmoDeVentana, TheFramesBetweenStepsAreDrawnBetweenThem) {
  tw::VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << "no display for a window (" << display.reason() << ")";
  VentanaConRitmo ventana({1.0 / 120});
  std::string error;
  ASSERT_TRUE(ventana.empezar(error)) << error;
  tw::App& app = ventana.app();
  const long antes = app.stepsRun();
  ASSERT_TRUE(app.frameAfter(1.0 / 120));
  const float primero = app.renderer().stepBlend();
  ASSERT_TRUE(app.frameAfter(1.0 / 120));
  const float segundo = app.renderer().stepBlend();
  EXPECT_EQ(app.stepsRun() - antes, 1);
  EXPECT_NEAR(std::max(primero, segundo), 0.5f, 1e-3f);
  EXPECT_NEAR(std::min(primero, segundo), 0.f, 1e-3f);
  ASSERT_TRUE(app.frameAfter(0.1));
  EXPECT_EQ(app.stepsRun() - antes, 7);
  ASSERT_TRUE(app.frame());
  EXPECT_EQ(app.renderer().stepBlend(), 1.f);
  EXPECT_EQ(app.stepsRun() - antes, 8);
}

}  // namespace
}  // namespace tiltway::prueba
