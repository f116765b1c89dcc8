/*
 * Checks three small helpers shared by the game: the text of a duration, the rounding of timer
 * seconds and the choice of a text by language.
 */
#include <gtest/gtest.h>

#include "game/common/common.h"

namespace tiltway {
namespace {

TEST(ControlTiempo, DurationTextHasMinutesAndSecondsOnly) {
  // Minutes are not carried into hours, so 3600 s reads as 60 minutes.
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{125, "2min 5s"}, {59, "0min 59s"}, {3600, "60min 0s"}, {0, "0min 0s"}};
  for (auto c : cases) EXPECT_EQ(ControlTiempo::ConvertirTiempo(c.seconds), c.text);
}

TEST(Common, TimerRoundingTakesHalvesToTheEvenSecond) {
  EXPECT_EQ(redondearPar(2.5f), 2);
  EXPECT_EQ(redondearPar(3.5f), 4);
  EXPECT_EQ(redondearPar(3.4f), 3);
}

TEST(Common, TextsFallBackToSpanishForAnUnknownLanguage) {
  std::vector<std::string> L{"Hola", "Hello"};
  EXPECT_EQ(textoEn(L, Espanol), "Hola");
  EXPECT_EQ(textoEn(L, Ingles), "Hello");
  // 7 is past the end of the list, so the first text is used; an empty list gives an empty text.
  EXPECT_EQ(textoEn(L, 7), "Hola");
  EXPECT_EQ(textoEn({}, 1), "");
}

}  // namespace
}  // namespace tiltway
