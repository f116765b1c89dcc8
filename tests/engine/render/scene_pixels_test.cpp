// The renderer's real output, read back from a window: axes as the play camera sees them, the
// track reveal, and sprites.
#include <ostream>

#include "tests/engine/render/window_fixture.h"

namespace tw {
namespace {

using testing::Picture;

// Builds small scenes in front of the play camera, takes a screenshot and judges it by colour.
// hueOf sorts each pixel into a coarse Hue, and find boils a picture down to a Blob, the number
// and mean position of the pixels of one hue, which tests compare with where the object stands or
// with another picture. Each screenshot call also runs a frame, so a change made before it is in
// the picture it returns.
enum class Hue { Red, Green, White, Other };

// Red and green must lead both other channels by more than 70, so darker shades still count: (120,
// 30, 30) is Red, while a yellow (230, 200, 40) is Other.
Hue hueOf(const unsigned char* p) {
  int r = p[0], g = p[1], b = p[2];
  if (r > g + 70 && r > b + 70) return Hue::Red;
  if (g > r + 70 && g > b + 70) return Hue::Green;
  if (r > 215 && g > 215 && b > 215) return Hue::White;
  return Hue::Other;
}

struct Blob {
  int count = 0;
  float x = 0, y = 0;  // centroid, pixels from the top-left
};

Blob find(const Picture& pic, Hue hue) {
  Blob b;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      if (hueOf(pic.at(x, y)) == hue) {
        ++b.count;
        b.x += static_cast<float>(x);
        b.y += static_cast<float>(y);
      }
  // With no match the centroid stays at 0, 0 instead of dividing by zero, so x and y mean
  // something only when count is above 0.
  if (b.count) {
    b.x /= static_cast<float>(b.count);
    b.y /= static_cast<float>(b.count);
  }
  return b;
}

class ScenePixels : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip or a failed ASSERT in the base SetUp returns only from that function, so it has to be
    // asked about here.
    if (IsSkipped() || HasFatalFailure()) return;
    addPlayCamera();
  }

  GameObject& box(const char* name, Vec3 at, Color color) {
    Material& m = engine.material(name);
    m.color = color;
    GameObject& o = engine.scene().create(name);
    o.transform().setPosition(at);
    o.addComponent<MeshRenderer>().setMaterial(&m);
    return o;
  }
};

// The camera is at (15, 4, 0). The red box shares its height, so it lands near the middle row,
// right of column 288 of 480; the green one shares its z, so it lands near the middle column,
// above row 128 of 320.
TEST_F(ScenePixels, PlayCameraShowsPlusZRightAndPlusYUp) {
  box("Red", {0, 4, 3}, {0.9f, 0.1f, 0.1f, 1});
  box("Green", {0, 7, 0}, {0.1f, 0.8f, 0.1f, 1});
  Picture pic = screenshot("axes");
  ASSERT_EQ(pic.width, 480);
  Blob red = find(pic, Hue::Red), green = find(pic, Hue::Green);
  ASSERT_GT(red.count, 200) << "red box not drawn";
  ASSERT_GT(green.count, 200) << "green box not drawn";
  EXPECT_GT(red.x, pic.width * 0.6f) << "+Z must be right of centre";
  EXPECT_NEAR(red.y, pic.height * 0.5f, pic.height * 0.1f);
  EXPECT_LT(green.y, pic.height * 0.4f) << "+Y must be above centre";
  EXPECT_NEAR(green.x, pic.width * 0.5f, pic.width * 0.05f);
}

// Turned 35 degrees, the box shows two sides to the camera. Its centre is one unit below the
// camera, hence a row 10 pixels under the middle of the picture.
TEST_F(ScenePixels, LitFacesDifferSoTheShapeReads) {
  GameObject& b = box("Red", {0, 3, 0}, {0.9f, 0.1f, 0.1f, 1});
  b.transform().setLocalScale({4, 2, 4});
  b.transform().setEulerAngles({0, 35, 0});
  Picture pic = screenshot("shape");
  // Sample along a row through the box: the two visible side faces have different shades.
  int y = pic.height / 2 + 10;
  // Starts inside out: if the row holds no red, the difference is -255 and the test fails.
  int minR = 255, maxR = 0;
  for (int x = 0; x < pic.width; ++x)
    if (hueOf(pic.at(x, y)) == Hue::Red) {
      minR = std::min(minR, static_cast<int>(pic.at(x, y)[0]));
      maxR = std::max(maxR, static_cast<int>(pic.at(x, y)[0]));
    }
  EXPECT_GT(maxR - minR, 25) << "faces turned differently to the sun should not look the same";
}

struct RevealCase {
  const char* name;
  float value;
  Vec3 at;                   // the front sweeps out from the track's start at the origin
  float minShown, maxShown;  // fraction of the whole box's pixels
  friend std::ostream& operator<<(std::ostream& o, const RevealCase& c) { return o << c.name; }
};

class Reveal : public ScenePixels, public ::testing::WithParamInterface<RevealCase> {};

// The box is measured against itself at -1.4, where it counts as whole, so distance and
// perspective cancel out: with 1000 pixels whole, StartBreaksThrough accepts 20 to 980.
TEST_P(Reveal, TransparentarFadesTheTrackIn) {
  GameObject& b = box("Pista", GetParam().at, {0.9f, 0.1f, 0.1f, 1});
  // The far box is 75 units from the camera instead of 15, so it is made larger to cover enough
  // pixels for a steady fraction.
  b.transform().setLocalScale(Vec3(GetParam().at.x < -20 ? 10.f : 3.f));
  Material& m = *engine.findMaterial("Pista");
  m.setFloat("Transparentar", -1.4f);
  int whole = find(screenshot("whole"), Hue::Red).count;
  ASSERT_GT(whole, 300);
  m.setFloat("Transparentar", GetParam().value);
  int shown = find(screenshot("faded"), Hue::Red).count;
  float fraction = static_cast<float>(shown) / static_cast<float>(whole);
  EXPECT_GE(fraction, GetParam().minShown) << "Transparentar " << GetParam().value;
  EXPECT_LE(fraction, GetParam().maxShown) << "Transparentar " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, Reveal,
                         ::testing::Values(RevealCase{"StartHiddenAtFirst", 0.7f, {0, 4, 0}, 0, 0},
                                           RevealCase{"StartBreaksThrough", 0.25f, {0, 4, 0}, 0.02f, 0.98f},
                                           RevealCase{"FarEndStillHidden", 0.1f, {-60, 4, 0}, 0, 0.02f},
                                           RevealCase{"FarEndWholeAtMinusOne", -1.0f, {-60, 4, 0}, 0.99f, 1.01f},
                                           RevealCase{"WholeAtTheEnd", -1.4f, {0, 4, 0}, 0.99f, 1.01f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenePixels, CloudSpritesDrawOverTheSky) {
  GameObject& cloud = engine.scene().create("Cloud");
  cloud.transform().setPosition({0, 4, 0});
  cloud.transform().setLocalScale({2, 2, 2});
  cloud.addComponent<SpriteRenderer>();
  Picture pic = screenshot("cloud");
  Blob white = find(pic, Hue::White);
  EXPECT_GT(white.count, 500);
  EXPECT_NEAR(white.x, pic.width * 0.5f, pic.width * 0.1f);
}

TEST_F(ScenePixels, SwitchedOffRenderersDrawNothing) {
  GameObject& b = box("Red", {0, 4, 0}, {0.9f, 0.1f, 0.1f, 1});
  b.getComponent<MeshRenderer>()->enabled = false;
  EXPECT_EQ(find(screenshot("off"), Hue::Red).count, 0);
  // Switched on again so that only the inactive object can hide the box in the next picture.
  b.getComponent<MeshRenderer>()->enabled = true;
  b.setActive(false);
  EXPECT_EQ(find(screenshot("inactive"), Hue::Red).count, 0);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The 1280-wide reference screen fits 480 pixels at 0.375, so the 200-unit icon is 75 pixels
// square at rest, about 5600 in all. Later positions are compared with that first picture.
TEST_F(ScenePixels, WidgetsDrawInTheirColoursAndSlideOnAnimatorTriggers) {
  GameObject& icon = engine.scene().create("MapaIcono");
  icon.addComponent<RectLayout>().size = {200, 200, 0};
  icon.addComponent<Image>().color = {0.9f, 0.1f, 0.1f, 1};
  auto& animator = icon.addComponent<Animator>();
  Blob rest = find(screenshot("rest"), Hue::Red);
  ASSERT_GT(rest.count, 1000);
  EXPECT_NEAR(rest.x, 240, 2);

  animator.setTrigger("siguiente");                      // the next track's icon comes in from the right
  Blob sliding = find(screenshot("sliding"), Hue::Red);  // one frame, 1/60 s of the engine's clock
  EXPECT_GT(sliding.x, rest.x + 20);

  frames(24);  // 0.4 s: the slide is over
  Blob after = find(screenshot("after"), Hue::Red);
  EXPECT_NEAR(after.x, rest.x, 1);
}

}  // namespace
}  // namespace tw
