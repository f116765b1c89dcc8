// The whole game scene as the game loads it, every panel included: each of its buttons does
// something when pressed. A feature that brings a button without wiring it fails here, whatever
// part of the scene it sits in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/game.h"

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

TEST(BotonesDeLaEscena, CadaBotonDeCadaPanelHaceAlgo) {
  tw::GameRuntime::Options o;
  o.assets = tw::findAssets(nullptr);
  o.registerGame = [](tw::Engine& e) { registerGame(e); };
  tw::GameRuntime juego(o);
  std::string error;
  ASSERT_TRUE(juego.loadScene(error)) << error;
  // Behaviours wire their buttons when their panel first opens: open every panel once.
  for (auto& raiz : juego.engine().scene().roots()) activarTodo(*raiz);
  for (int i = 0; i < 5; ++i) juego.engine().frame(1 / 60.f);

  std::vector<tw::Button*> botones;
  for (auto& raiz : juego.engine().scene().roots()) raiz->getComponentsInChildren(botones);
  ASSERT_GE(botones.size(), 20u);  // the main menu, the track menu and the match panels at least
  for (tw::Button* b : botones) {
    SCOPED_TRACE(b->gameObject().path());
    bool hace = b->onClick.count() > 0;
    for (const std::string& destino : b->onClickTarget) {
      EXPECT_TRUE(destinoExiste(juego.engine().scene(), destino)) << destino;
      hace = true;
    }
    EXPECT_TRUE(hace) << "a button with no click handler";
  }
}

}  // namespace
}  // namespace tiltway
