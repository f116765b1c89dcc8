// The two small helpers of the settings: the click sound and the developer screenshot key.
#include <set>

#include "engine/platform/platform.h"
#include "entorno_control.h"
#include "game/control/editor_help.h"
#include "game/control/sonido_boton.h"

namespace tiltway::prueba {
namespace {

TEST_F(MotorControl, ClickSoundPlaysOncePerClick) {
  auto& o = engine.scene().create("Boton");
  auto& boton = o.addComponent<tw::Button>();
  auto& sonido = o.addComponent<sonidoBoton>();
  boton.click();
  boton.click();
  EXPECT_EQ(sonido.vecesSonado, 2);
}

TEST_F(MotorControl, HoldingCSavesOneScreenshotPerFrameUnderNewNames) {
  tw::HeadlessPlatform plataforma{engine};
  engine.provide<tw::Platform>(&plataforma);
  engine.scene().create("EditorHelp").addComponent<EditorHelp>();
  guion.keyDown("c");
  frames(5);
  guion.keyUp("c");
  frames(3);
  ASSERT_EQ(plataforma.screenshots().size(), 5u);
  std::set<std::string> nombres;
  for (auto& p : plataforma.screenshots()) nombres.insert(p.string());
  EXPECT_EQ(nombres.size(), 5u);
  EXPECT_TRUE(enLog("captura hecha"));
  engine.provide<tw::Platform>(nullptr);
}

}  // namespace
}  // namespace tiltway::prueba
