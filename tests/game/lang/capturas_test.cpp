// Screenshots: their names, single captures, bursts, the screenshot key and the C-key aid.
#include <ctime>

#include "game/common/carpeta_capturas.h"
#include "game/lang/screen_shots.h"
#include "tests/game/common/buscar.h"
#include "tests/game/lang/entorno_capturas.h"

namespace tiltway::prueba {
namespace {

// Takes the date as a person writes it and converts it to what std::tm expects: months count from
// 0 and years from 1900, so 5 March 2021 is stored as tm_mon 2 and tm_year 121.
std::tm fecha(int dia, int mes, int anio, int h, int m, int s) {
  std::tm t{};
  t.tm_mday = dia;
  t.tm_mon = mes - 1;
  t.tm_year = anio - 1900;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  // A negative flag makes mktime work out whether daylight saving applies on that date. A fixed 0
  // would move the hour by one wherever summer time is in force.
  t.tm_isdst = -1;
  return t;
}

// Day, month, hour, minute and second are padded to two digits, while the number in brackets is
// written as it is: 3 gives "(3)" and 12 gives "(12)". Midnight on 1 January covers the all-zero
// time.
TEST(NombreCaptura, DayMonthYearHoursMinutesSecondsAndNumber) {
  struct Caso {
    std::tm cuando;
    int numero;
    const char* nombre;
  } casos[] = {
      {fecha(5, 3, 2021, 14, 7, 9), 3, "05-03-2021-14-07-09(3).png"},
      {fecha(31, 12, 1999, 23, 59, 59), 12, "31-12-1999-23-59-59(12).png"},
      {fecha(1, 1, 2000, 0, 0, 0), 0, "01-01-2000-00-00-00(0).png"},
  };
  for (auto& c : casos) EXPECT_EQ(ScreenShots::nombreCaptura(c.cuando, c.numero), c.nombre);
}

// The argument is a copy because mktime normalises the struct it is given. It reads the fields as
// local time, so the expected names hold in whatever time zone the tests run.
std::time_t local(std::tm t) { return std::mktime(&t); }

TEST_F(JuegoCapturas, ASingleCaptureLandsInTheCaptureFolderUnderItsDateAndNumber) {
  auto& capturador = componenteEn<ScreenShots>(juego->engine().scene(), "ScreenShots");
  // A fixed clock makes the file name predictable.
  capturador.reloj = [] { return local(fecha(5, 3, 2021, 14, 7, 9)); };
  capturador.CapturaSimple(3);
  // No frame has run since the call, so CapturaSimple must register its capture before it returns.
  ASSERT_EQ(capturas().size(), 1u);
  EXPECT_EQ(capturas()[0], carpeta / "05-03-2021-14-07-09(3).png");
  EXPECT_TRUE(std::filesystem::exists(capturas()[0]));
}

TEST_F(JuegoCapturas, TwoCapturesWithOneNumberInOneSecondShareAName) {
  auto& capturador = componenteEn<ScreenShots>(juego->engine().scene(), "ScreenShots");
  std::time_t ahora = local(fecha(5, 3, 2021, 14, 7, 9));
  // Captured by reference, so the later ++ahora reaches the clock already installed.
  capturador.reloj = [&] { return ahora; };
  capturador.CapturaSimple(1);
  frames(1);
  capturador.CapturaSimple(1);
  ++ahora;  // the next second: a new name
  capturador.CapturaSimple(1);
  ASSERT_EQ(capturas().size(), 3u);
  EXPECT_EQ(capturas()[0], capturas()[1]);
  EXPECT_NE(capturas()[1], capturas()[2]);
  // Three captures were registered but only two files exist: the second was written over the
  // first, as both had the same name.
  EXPECT_EQ(ficherosEnCarpeta(), 2);
}

TEST_F(JuegoCapturas, ABurstTakesOneCaptureAFrameNumberedFromZero) {
  auto& capturador = componenteEn<ScreenShots>(juego->engine().scene(), "ScreenShots");
  // The counts below rely on this default, so a changed burst length fails here first.
  ASSERT_EQ(capturador.capturasRafaga, 10);
  capturador.reloj = [] { return local(fecha(5, 3, 2021, 14, 7, 9)); };
  capturador.rafaga();
  // Forty frames for ten captures leave room to catch extra ones after the burst should have
  // ended.
  for (int i = 0; i < 40; ++i) {
    const auto antes = capturas().size();
    frames(1);
    // A frame may add one capture or none; only a second one in the same frame fails.
    ASSERT_LE(capturas().size(), antes + 1) << "two captures in one frame";
  }
  ASSERT_EQ(capturas().size(), 10u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(capturas()[static_cast<std::size_t>(i)].filename().string(),
              "05-03-2021-14-07-09(" + std::to_string(i) + ").png");
  EXPECT_EQ(ficherosEnCarpeta(), 10);
}

TEST_F(JuegoCapturas, ABurstOfNoneWritesNothing) {
  auto& capturador = componenteEn<ScreenShots>(juego->engine().scene(), "ScreenShots");
  capturador.capturasRafaga = 0;
  capturador.rafaga();
  frames(10);
  EXPECT_TRUE(capturas().empty());
  EXPECT_EQ(ficherosEnCarpeta(), 0);
}

TEST_F(JuegoCapturas, TheScreenshotKeyTakesOneCaptureAndWithShiftABurst) {
  frames(1);
  juego->scriptedInput().keyDown("f12");
  // The key is down for a single frame, and the five frames after its release would show any
  // repeated capture.
  frames(1);
  juego->scriptedInput().keyUp("f12");
  frames(5);
  ASSERT_EQ(capturas().size(), 1u);
  EXPECT_NE(capturas()[0].filename().string().find("(0).png"), std::string::npos);
  // A notice says it was saved and where (after the picture, so it is not in it).
  const auto& avisos = juego->headlessPlatform().notices();
  // parent_path() drops the final slash, so it is put back to match the notice text.
  const std::string carpeta = capturas()[0].parent_path().string() + "/";  // the folder setting ends in "/"
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_EQ(avisos[0], "Captura guardada en " + carpeta);
  // Shift goes down before the same frame that first sees F12, so the press counts as a burst.
  juego->scriptedInput().keyDown("shift");
  juego->scriptedInput().keyDown("f12");
  frames(1);
  juego->scriptedInput().keyUp("f12");
  juego->scriptedInput().keyUp("shift");
  frames(40);
  // One from the first press plus ten from the burst.
  EXPECT_EQ(capturas().size(), 11u);
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_EQ(avisos[1], "10 capturas guardadas en " + carpeta);
}

TEST_F(JuegoCapturas, KeysTypedIntoATextFieldTakeNoPictures) {
  juego->scriptedInput().setTextFocus(true);
  juego->scriptedInput().keyDown("f12");
  juego->scriptedInput().keyDown("c");
  frames(3);
  EXPECT_TRUE(capturas().empty());
  juego->scriptedInput().setTextFocus(false);
  frames(2);
  // F12 is still held as well, yet two frames give just two pictures, so a key pressed while the
  // field had focus does not fire late.
  EXPECT_EQ(capturas().size(), 2u) << "C held: one picture a frame, now that the field lets go";
  for (auto& c : capturas()) EXPECT_EQ(c.parent_path(), carpeta) << "the aid saves into the capture folder too";
}

TEST(CarpetaCapturas, DefaultsToCapturesInTheDataFolder) {
  tw::Engine motor;
  carpetaCapturasPorDefecto(motor, "/datos/tiltway");
  EXPECT_EQ(motor.config().get("captureFolder"), "/datos/tiltway/captures/");
  tw::Engine ajustado;
  // Set before the call, since the default is filled in only when the engine has no folder yet.
  ajustado.config().set("captureFolder", "/fotos/");
  carpetaCapturasPorDefecto(ajustado, "/datos/tiltway");
  EXPECT_EQ(ajustado.config().get("captureFolder"), "/fotos/") << "a set folder wins";
}

}  // namespace
}  // namespace tiltway::prueba
