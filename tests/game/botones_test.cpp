// The whole game scene as the game loads it, every panel included: each of its buttons does
// something when pressed. A feature that brings a button without wiring it fails here, whatever
// part of the scene it sits in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/automation/automation.h"
#include "engine/core/fields.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/settings/sonido_boton.h"

namespace tiltway {
namespace {

// An "Object.operation" target of the scene file: the object exists and one of its
// components has that operation.
bool destinoExiste(tw::Scene& escena, const std::string& destino) {
  const auto punto = destino.rfind('.');
  if (punto == std::string::npos) return false;
  tw::GameObject* o = escena.find(destino.substr(0, punto));
  if (!o) return false;
  for (auto& c : o->components())
    if (c->fields().findOperation(destino.substr(punto + 1))) return true;
  return false;
}

void activarTodo(tw::GameObject& o) {
  o.setActive(true);
  for (std::size_t i = 0; i < o.childCount(); ++i) activarTodo(o.child(i));
}

// The loaded game with every panel opened once: behaviours wire their buttons when their panel
// first opens.
std::vector<tw::Button*> botonesConTodoAbierto(tw::GameRuntime& juego) {
  std::string error;
  EXPECT_TRUE(juego.loadScene(error)) << error;
  for (auto& raiz : juego.engine().scene().roots()) activarTodo(*raiz);
  for (int i = 0; i < 5; ++i) juego.engine().frame(1 / 60.f);
  std::vector<tw::Button*> botones;
  for (auto& raiz : juego.engine().scene().roots()) raiz->getComponentsInChildren(botones);
  return botones;
}

TEST(BotonesDeLaEscena, CadaBotonDeCadaPanelHaceAlgo) {
  tw::GameRuntime juego(opcionesDelJuego());
  std::vector<tw::Button*> botones = botonesConTodoAbierto(juego);
  ASSERT_GE(botones.size(), 20u);  // the main menu, the track menu and the match panels at least
  for (tw::Button* b : botones) {
    SCOPED_TRACE(b->gameObject().path());
    bool hace = b->onClick.count() > 0;  // the click sound is a press's, not a handler
    for (const std::string& destino : b->onClickTarget) {
      EXPECT_TRUE(destinoExiste(juego.engine().scene(), destino)) << destino;
      hace = true;
    }
    EXPECT_TRUE(hace) << "a button with no click handler";
  }
}

TEST(BotonesDeLaEscena, CadaBotonSuenaAlPulsarloTambienLosDePlantillas) {
  tw::GameRuntime juego(opcionesDelJuego());
  std::vector<tw::Button*> botones = botonesConTodoAbierto(juego);
  std::vector<tw::Toggle*> interruptores;
  for (auto& raiz : juego.engine().scene().roots()) raiz->getComponentsInChildren(interruptores);
  ASSERT_GE(interruptores.size(), 3u);  // the sound switch, the editor's colours and camera
  for (auto& plantilla : juego.engine().scene().templates()) {
    plantilla->getComponentsInChildren(botones);
    plantilla->getComponentsInChildren(interruptores);
  }
  std::vector<tw::GameObject*> pulsables;
  for (tw::Button* b : botones) pulsables.push_back(&b->gameObject());
  for (tw::Toggle* t : interruptores) pulsables.push_back(&t->gameObject());
  for (tw::GameObject* o : pulsables) {
    auto* s = o->getComponent<sonidoBoton>();
    ASSERT_TRUE(s) << o->path() << " has no click sound";
    EXPECT_EQ(s->sonido, "click") << o->path();
  }
  // A press plays the click, once.
  tw::GameObject* jugar = juego.engine().scene().find("BotonJugar");
  ASSERT_TRUE(jugar);
  const std::size_t antes = juego.audio().played().size();
  ASSERT_TRUE(jugar->getComponent<tw::Button>()->click());
  ASSERT_EQ(juego.audio().played().size(), antes + 1);
  EXPECT_EQ(juego.audio().played().back(), "click");
}

// However a behaviour rewires its button (the tutorial's Next takes a new handler at every step)
// and whatever a toggle does, the player's press clicks: every button of the scene with its
// handlers replaced, and every toggle pressed.
TEST(BotonesDeLaEscena, CadaPulsacionSuenaAunqueCambienSusManejadores) {
  tw::GameRuntime juego(opcionesDelJuego());
  std::vector<tw::Button*> botones = botonesConTodoAbierto(juego);
  std::vector<tw::Toggle*> interruptores;
  for (auto& raiz : juego.engine().scene().roots()) raiz->getComponentsInChildren(interruptores);
  for (tw::Button* b : botones) {
    SCOPED_TRACE(b->gameObject().path());
    b->onClick.setOnly([] {});
    b->onClickTarget.clear();
    b->interactable = true;
    const std::size_t antes = juego.audio().played().size();
    ASSERT_TRUE(b->click());
    ASSERT_EQ(juego.audio().played().size(), antes + 1);
    EXPECT_EQ(juego.audio().played().back(), "click");
  }
  // Each toggle pressed on (the sound switch turned off is silent, as it should be).
  for (tw::Toggle* t : interruptores) {
    SCOPED_TRACE(t->gameObject().path());
    t->interactable = true;
    t->setIsOn(false);
    juego.audio().setMuted(false);
    const std::size_t antes = juego.audio().played().size();
    ASSERT_TRUE(t->press());
    ASSERT_EQ(juego.audio().played().size(), antes + 1);
    EXPECT_EQ(juego.audio().played().back(), "click");
  }
}

}  // namespace
}  // namespace tiltway
