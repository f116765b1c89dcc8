// The game on an OpenGL ES 3.0 context (--gles), the GL a browser's WebGL 2 offers: the same
// shaders and GL calls as on desktop GL 3.3 core, so the main menu comes out the same.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/platform/app.h"
#include "engine/platform/virtual_display.h"
#include "engine/render/render.h"
#include "game/game.h"

namespace tiltway::prueba {
namespace {

struct Menu {
  std::string error;     // why the window did not open
  std::string graphics;  // the context's GL_VERSION
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(float x, float y) const {  // by fractions of the screen, from the top left
    return &rgb[static_cast<std::size_t>(
        (static_cast<int>(y * static_cast<float>(height)) * width + static_cast<int>(x * static_cast<float>(width))) *
        3)];
  }
};

// A player back after the first start, the main menu after half a second on the engine's clock.
Menu drawMainMenu(bool glEs) {
  tw::GameRuntime juego(opcionesDelJuego());
  primerInicioHecho(juego.store());
  tw::AppOptions ventana;
  ventana.width = 640;
  ventana.height = 360;
  ventana.hidden = true;
  ventana.uncapped = true;
  ventana.frameDelta = 1.f / 60;
  ventana.assets = juego.options().assets;
  ventana.glEs = glEs;
  tw::App app(juego.engine(), ventana);
  Menu menu;
  if (!app.open(menu.error)) return menu;
  std::string error;
  menu.graphics = tw::graphicsVersion();
  EXPECT_TRUE(juego.loadScene(error)) << error;
  for (int i = 0; i < 30; ++i) app.frame();
  const auto png = std::filesystem::temp_directory_path() / ("tw-gles-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(app.screenshot(png, error)) << error;
  int channels = 0;
  if (unsigned char* data = stbi_load(png.string().c_str(), &menu.width, &menu.height, &channels, 3)) {
    menu.rgb.assign(data, data + menu.width * menu.height * 3);
    stbi_image_free(data);
  }
  std::filesystem::remove(png);
  return menu;
}

TEST(GlEs, TheMainMenuDrawsOnAnEsContextAsOnDesktopGl) {
  tw::VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << "no display for a window (" << display.reason() << ")";
  const Menu es = drawMainMenu(true);
  if (es.error.rfind("no OpenGL ES 3.0 context", 0) == 0)
    GTEST_SKIP() << "this GL driver offers no ES 3.0: " << es.error;
  ASSERT_EQ(es.error, "");
  ASSERT_FALSE(es.rgb.empty());
  EXPECT_EQ(es.graphics.rfind("OpenGL ES 3", 0), 0u) << es.graphics;
  const Menu desktop = drawMainMenu(false);
  ASSERT_EQ(desktop.error, "");
  ASSERT_FALSE(desktop.rgb.empty());
  EXPECT_NE(desktop.graphics.rfind("OpenGL ES", 0), 0u) << desktop.graphics;
  ASSERT_EQ(es.width, desktop.width);
  ASSERT_EQ(es.height, desktop.height);

  // The menu's own colours: the sky above the title, the green Play button, the red Quit one.
  struct Spot {
    const char* what;
    float x, y;
    bool (*colour)(const unsigned char*);
  } spots[] = {
      {"sky", 0.05f, 0.05f, [](const unsigned char* p) { return p[2] > p[0] + 40 && p[2] > 150; }},
      {"Play", 0.38f, 0.47f, [](const unsigned char* p) { return p[1] > p[0] + 60 && p[1] > p[2] + 30; }},
      {"Quit", 0.59f, 0.83f, [](const unsigned char* p) { return p[0] > p[1] + 80 && p[0] > p[2] + 40; }},
  };
  for (const Spot& s : spots) {
    const unsigned char* p = es.at(s.x, s.y);
    EXPECT_TRUE(s.colour(p)) << s.what << " is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
  // And everything else as desktop GL draws it (on Mesa's llvmpipe, to the last bit).
  std::size_t differing = 0;
  for (std::size_t i = 0; i < es.rgb.size(); ++i)
    if (std::abs(es.rgb[i] - desktop.rgb[i]) > 8) ++differing;
  EXPECT_LT(differing, es.rgb.size() / 200) << differing << " of " << es.rgb.size() << " values differ";
}

}  // namespace
}  // namespace tiltway::prueba
