// A window draws a frame only when it would differ from the one on screen: a still scene costs
// no drawing, and anything that changes the picture brings drawing back at once.
#include "tests/engine/render/window_fixture.h"

namespace tw {
namespace {

// Builds one small scene, a box and a button, and watches the app's counter of presented frames
// while frames run. SetUp ends by running a few frames, so a test starts from a settled picture.
// presentedOver then tells how many of the frames it runs reached the screen, and most tests first
// use it to show a count of zero before they change something.
class Presenting : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip or a fatal assertion in the base SetUp returns only from that function. Without this
    // check the lines below would run with an app that is null or has not opened.
    if (IsSkipped() || HasFatalFailure()) return;
    addPlayCamera();
    Material& m = engine.material("Red");
    m.color = {0.9f, 0.1f, 0.1f, 1};
    boxObject = &engine.scene().create("Box");
    boxObject->transform().setPosition({0, 4, 0});
    boxObject->addComponent<MeshRenderer>().setMaterial(&m);
    buttonObject = &engine.scene().create("Button");
    auto& layout = buttonObject->addComponent<RectLayout>();
    layout.size = {160, 60, 0};
    // Keeps the button away from the middle of the window, where the box stands and where the
    // screenshot test samples a pixel.
    layout.offset = {0, -100, 0};
    buttonObject->addComponent<Image>().color = {0.2f, 0.4f, 0.9f, 1};
    buttonObject->addComponent<Button>().onClick.add([this] { ++clicks; });
    frames(3);
  }

  // Frames presented while `n` more frames run.
  long presentedOver(int n) {
    long before = app->presentedFrames();
    frames(n);
    return app->presentedFrames() - before;
  }

  GameObject* boxObject = nullptr;
  GameObject* buttonObject = nullptr;
  int clicks = 0;
};

TEST_F(Presenting, AStillSceneIsDrawnOnceThenNotAgain) {
  EXPECT_EQ(presentedOver(30), 0);
  // Game time frozen (a paused match) is just as still.
  engine.time().timeScale = 0;
  // The count starts with the frame right after the change of time scale, so freezing time must
  // not cause a draw either.
  EXPECT_EQ(presentedOver(30), 0);
}

TEST_F(Presenting, ChangesToThePictureAreDrawnTheFrameTheyHappen) {
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a moved object",
       [&] {
         boxObject->transform().setPosition({0, 5, 0});
       }},
      {"a material colour", [&] { engine.findMaterial("Red")->color.g = 0.5f; }},
      {"a material property", [&] { engine.findMaterial("Red")->setFloat("Transparentar", 0.3f); }},
      {"a widget's colour", [&] { buttonObject->getComponent<Image>()->color.r = 0.8f; }},
      {"a hidden object", [&] { boxObject->setActive(false); }},
  };
  for (auto& c : cases) {
    ASSERT_EQ(presentedOver(5), 0) << "still before " << c.what;
    c.change();
    EXPECT_EQ(presentedOver(1), 1) << c.what;
    EXPECT_EQ(presentedOver(5), 0) << "still again after " << c.what;
  }
}

TEST_F(Presenting, ATapOnAButtonIsDrawn) {
  ASSERT_EQ(presentedOver(5), 0);
  long before = app->presentedFrames();
  click(centerOf(*buttonObject));
  EXPECT_EQ(clicks, 1);
  // click() runs several frames, and how many of them redraw is left open; one is enough.
  EXPECT_GT(app->presentedFrames(), before) << "the pressed button must show";
}

// A veil made after the button covers it and takes the press, unless the button is on a higher
// drawing layer: then it is drawn above the veil and the press reaches it.
TEST_F(Presenting, AHigherLayerIsAboveAndTakesThePress) {
  GameObject& veil = engine.scene().create("Veil");
  veil.addComponent<RectLayout>().size = {2560, 1440, 0};
  veil.addComponent<Image>().color = {0, 0, 0, 0.6f};
  frames(2);
  click(centerOf(*buttonObject));
  EXPECT_EQ(clicks, 0) << "the press went through the veil";
  buttonObject->getComponent<RectLayout>()->layer = 1;
  frames(2);
  click(centerOf(*buttonObject));
  EXPECT_EQ(clicks, 1) << "the button on the higher layer did not get the press";
}

TEST_F(Presenting, AScreenshotOfAStillSceneStillHasThePicture) {
  ASSERT_EQ(presentedOver(5), 0);
  // The capture is asked for when no redraw is due, so the frame that serves it must still deliver
  // a full picture.
  testing::Picture pic = screenshot("still");
  ASSERT_GT(pic.width, 0);
  const unsigned char* centre = pic.at(pic.width / 2, pic.height / 2);
  EXPECT_GT(centre[0], 150) << "the red box is in the picture";
  EXPECT_LT(centre[1], 100);
}

}  // namespace
}  // namespace tw
