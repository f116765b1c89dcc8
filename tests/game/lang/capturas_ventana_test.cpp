// A burst in a real window writes real pictures of the screen.
#include <unistd.h>

#include <ctime>

#include "game/lang/screen_shots.h"
#include "tests/engine/render/window_fixture.h"

namespace tiltway::prueba {
namespace {

using CapturasVentana = tw::testing::WindowTest;

// Unlike the headless tests, this one decodes each file from disk, so a name registered without a
// valid image behind it fails.
TEST_F(CapturasVentana, ABurstOfTenWritesTenPicturesOfTheWindowNumberedZeroToNine) {
  const auto carpeta = std::filesystem::temp_directory_path() / ("tw-rafaga-" + std::to_string(::getpid()));
  engine.config().set("captureFolder", carpeta.string() + "/");
  auto& capturador = engine.scene().create("ScreenShots").addComponent<ScreenShots>();
  std::tm cuando{};
  // 5 March 2021, 14:07:09, with the month counted from 0 and the year from 1900.
  cuando.tm_mday = 5, cuando.tm_mon = 2, cuando.tm_year = 121, cuando.tm_hour = 14, cuando.tm_min = 7,
  cuando.tm_sec = 9;
  cuando.tm_isdst = -1;
  const std::time_t t = std::mktime(&cuando);
  capturador.reloj = [t] { return t; };
  frames(1);
  capturador.rafaga();
  // More frames than the ten captures need.
  frames(30);
  for (int i = 0; i < 10; ++i) {
    const auto fichero = carpeta / ("05-03-2021-14-07-09(" + std::to_string(i) + ").png");
    int w = 0, h = 0, canales = 0;
    // stbi_load returns null for a missing file and for one it cannot decode, so this checks both.
    unsigned char* datos = stbi_load(fichero.string().c_str(), &w, &h, &canales, 3);
    ASSERT_NE(datos, nullptr) << "no picture " << fichero;
    stbi_image_free(datos);
    // Compared in framebuffer pixels, which can differ from the window's size on a scaled display.
    EXPECT_EQ(tw::Vec2(w, h), app->framebufferSize()) << fichero;
  }
  int ficheros = 0;
  for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(carpeta)) ++ficheros;
  // Catches files beyond the ten names checked above.
  EXPECT_EQ(ficheros, 10);
  std::filesystem::remove_all(carpeta);
}

}  // namespace
}  // namespace tiltway::prueba
