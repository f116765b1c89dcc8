/*
 * Checks small value helpers with literal inputs and no engine or scene, so each test stands alone
 * and shares no state.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/common/common.h"
#include "game/common/sin_copia.h"

namespace tiltway {
namespace {

// A behaviour's copy (a template instanced) starts without what the original runs with, and
// copying over a running one keeps what it has.
TEST(SinCopia, ACopyStartsFreshAndAnAssignedCopyKeepsItsOwn) {
  struct Marcha {
    bool jugando = false;
    // The unique_ptr elements make Marcha impossible to copy, so copying its wrapper below
    // compiles only if the wrapper leaves the value out.
    std::vector<std::unique_ptr<int>> retiradas;
  };
  SinCopia<std::unique_ptr<int>> anuncio;
  anuncio = std::make_unique<int>(5);
  SinCopia<Marcha> marcha;
  marcha.jugando = true;
  marcha.retiradas.push_back(std::make_unique<int>(1));
  const auto copiaAnuncio = anuncio;
  const auto copiaMarcha = marcha;
  EXPECT_FALSE(copiaAnuncio);
  EXPECT_FALSE(copiaMarcha.jugando);
  EXPECT_TRUE(copiaMarcha.retiradas.empty());
  ASSERT_TRUE(anuncio);
  EXPECT_EQ(*anuncio, 5);
  SinCopia<std::unique_ptr<int>> otro;
  otro = std::make_unique<int>(7);
  // The source is empty here, so an assignment that passed the value on would leave null instead
  // of 7.
  otro = copiaAnuncio;
  ASSERT_TRUE(otro);
  EXPECT_EQ(*otro, 7);
}

TEST(ControlTiempo, DurationTextHasMinutesAndSecondsOnly) {
  struct Case {
    int seconds;
    // Minutes never carry into hours: 3600 / 60 stays 60min.
    const char* text;
  } cases[] = {{125, "2min 5s"}, {59, "0min 59s"}, {3600, "60min 0s"}, {0, "0min 0s"}};
  for (auto c : cases) EXPECT_EQ(ControlTiempo::ConvertirTiempo(c.seconds), c.text);
}

TEST(Common, TimerRoundingTakesHalvesToTheEvenSecond) {
  // Floats hold 2.5 and 3.5 exactly, so both are true ties; rounding halves up would give 3 here.
  EXPECT_EQ(redondearPar(2.5f), 2);
  EXPECT_EQ(redondearPar(3.5f), 4);
  EXPECT_EQ(redondearPar(3.4f), 3);
}

TEST(Common, TextsFallBackToSpanishForAnUnknownLanguage) {
  std::vector<std::string> L{"Hola", "Hello"};
  EXPECT_EQ(textoEn(L, Espanol), "Hola");
  EXPECT_EQ(textoEn(L, Ingles), "Hello");
  EXPECT_EQ(textoEn(L, 7), "Hola");
  // With no texts there is no Spanish entry to fall back to, so the result is empty.
  EXPECT_EQ(textoEn({}, 1), "");
}

}  // namespace
}  // namespace tiltway
