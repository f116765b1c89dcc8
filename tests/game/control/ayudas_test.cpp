// The two small helpers of the settings: the click sound and the developer screenshot key.
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "engine/platform/headless.h"
#include "entorno_control.h"
#include "game/control/editor_help.h"
#include "game/settings/sonido_boton.h"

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
  // The pictures land in the working folder: a folder of this test's own.
  const auto antes = std::filesystem::current_path();
  const auto carpeta = std::filesystem::temp_directory_path() / ("tw-capturas-" + std::to_string(::getpid()));
  std::filesystem::create_directories(carpeta);
  std::filesystem::current_path(carpeta);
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
  std::filesystem::current_path(antes);
  std::filesystem::remove_all(carpeta);
}

}  // namespace
}  // namespace tiltway::prueba
