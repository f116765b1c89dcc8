// Text measured with the game's real fonts and no window: what wraps, what shrinks to fit its
// widget and what still does not fit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw {
namespace {

// Asks TextMeasure how a text would be laid out in a box of a given size and checks the TextFit it
// returns: whether it fits, at what pixel size and on how many lines. A label wraps first and
// shrinks when wrapping is not enough, while a text field keeps to one line. A box of 0 by 0 sets
// no limit and gives the text's natural width.
class Measuring : public ::testing::Test {
 protected:
  // Without TILTWAY_ASSETS the folder is taken relative to the working directory.
  static RenderOptions options() {
    const char* assets = std::getenv("TILTWAY_ASSETS");
    return RenderOptions{assets ? assets : "assets"};
  }
  TextMeasure measure{options()};
  Label label(std::string text, float fontSize) {
    Label l;
    l.text = std::move(text);
    l.fontSize = fontSize;
    return l;
  }
  static ScreenRect box(float w, float h) { return {{0, 0}, {w, h}}; }
};

TEST_F(Measuring, UsesTheLookFilesFonts) { EXPECT_TRUE(measure.fontsFound()); }

TEST_F(Measuring, AShortTextFitsOnOneLineAtItsOwnSize) {
  TextFit f = measure.label(label("Jugar", 34), box(212, 82));
  EXPECT_TRUE(f.fits);
  EXPECT_FALSE(f.shrunk);
  EXPECT_EQ(f.lines, 1);
  EXPECT_FLOAT_EQ(f.pixels, 34);
  EXPECT_GT(f.size.x, 34);  // five bold letters are wider than one em
  EXPECT_LT(f.size.x, 212);
}

TEST_F(Measuring, WidthGrowsWithTheTextAndTheFontSize) {
  float one = measure.label(label("Ajustes", 30), box(0, 0)).size.x;
  EXPECT_NEAR(measure.label(label("Ajustes", 60), box(0, 0)).size.x, 2 * one, 0.5f);
  EXPECT_GT(measure.label(label("Ajustes generales", 30), box(0, 0)).size.x, one);
}

// Two lines take one step of 1.12 times the font size plus the last line's own 30 pixels: 63.6,
// under the 100 allowed.
TEST_F(Measuring, ALongTextWrapsAtSpacesWhileTheLinesFitTheHeight) {
  TextFit f = measure.label(label("Recoge monedas y llega a la meta", 30), box(300, 100));
  EXPECT_TRUE(f.fits);
  EXPECT_EQ(f.lines, 2);
  EXPECT_LE(f.size.x, 300);
  EXPECT_NEAR(f.size.y, 30 * 1.12f + 30, 0.01f);
}

// The same text on two lines needs 63.6 pixels at size 30, so a height of 60 forces a smaller
// size.
TEST_F(Measuring, TooManyLinesShrinkTheTextUntilItFits) {
  TextFit f = measure.label(label("Recoge monedas y llega a la meta", 30), box(300, 60));
  EXPECT_TRUE(f.fits);
  EXPECT_TRUE(f.shrunk);
  EXPECT_LT(f.pixels, 30);
  EXPECT_LE(f.size.y, 60.5f);
}

// At 0.9 of its natural width the word needs a size of about 30.6 instead of 34 and still fits; at
// half it would need about 17, which is below the smallest size allowed.
TEST_F(Measuring, AWordWiderThanTheWidgetShrinksAndPastTheSmallestSizeDoesNotFit) {
  const float own = measure.label(label("Personalizables", 34), box(0, 0)).size.x;
  TextFit near = measure.label(label("Personalizables", 34), box(own * 0.9f, 80));
  EXPECT_TRUE(near.fits);
  EXPECT_TRUE(near.shrunk);
  EXPECT_LE(near.size.x, own * 0.9f + 0.5f);
  TextFit far = measure.label(label("Personalizables", 34), box(own * 0.5f, 80));
  EXPECT_FALSE(far.fits) << "a word is never split: it would read as two";
  EXPECT_TRUE(far.shrunk);
}

TEST_F(Measuring, ADropdownOptionMeasuresInTheBoxesCaption) {
  EXPECT_TRUE(measure.dropdownOption("Normales", box(320, 64)).fits);
  EXPECT_FALSE(measure.dropdownOption("Normales y personalizables especiales", box(160, 64)).fits);
}

TEST_F(Measuring, ATextFieldNeverWrapsItsLine) {
  TextFit f = measure.textField("Escribe tu nombre aquí", box(200, 60));
  EXPECT_EQ(f.lines, 1);
  EXPECT_FALSE(f.fits);
  EXPECT_TRUE(measure.textField("Ana", box(200, 60)).fits);
}

}  // namespace
}  // namespace tw
