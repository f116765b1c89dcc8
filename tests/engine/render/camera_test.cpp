// Camera maths: the left-handed view keeps +Z to the right of a camera looking along -X.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/render.h"

namespace tw {
namespace {

// The two expectations are not treated alike: a side of 0 skips the horizontal check, while a
// height of 0 demands that the point lies on the centre line.
struct ViewCase {
  const char* name;
  Vec3 cameraPosition;
  Vec3 cameraEuler;
  Vec3 point;
  int side;    // -1 left of centre, +1 right
  int height;  // -1 below centre, +1 above, 0 on the centre line
  friend std::ostream& operator<<(std::ostream& o, const ViewCase& c) { return o << c.name; }
};

class CameraViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraViews, PutPointsOnTheExpectedSide) {
  const ViewCase& c = GetParam();
  Engine engine;
  GameObject& o = engine.scene().create("Camera");
  o.transform().setPosition(c.cameraPosition);
  o.transform().setEulerAngles(c.cameraEuler);
  Camera& cam = o.addComponent<Camera>();
  Vec2 screen(1280, 720);
  // x and y are pixels, with y growing upward, and z is the distance in front of the camera.
  Vec3 p = cam.worldToScreen(c.point, screen);
  EXPECT_GT(p.z, 0) << "in front of the camera";
  float dx = p.x - screen.x / 2, dy = p.y - screen.y / 2;
  if (c.side) {
    // Multiplying by the side lets one comparison serve both directions. More than 20 pixels is
    // asked for, so a point near the centre does not pass by rounding.
    EXPECT_GT(dx * static_cast<float>(c.side), 20) << "x = " << p.x;
  }
  if (c.height) {
    EXPECT_GT(dy * static_cast<float>(c.height), 20) << "y = " << p.y;
  } else {
    EXPECT_NEAR(dy, 0, 1);
  }
}

// From (15, 4, 0) with a yaw of -90 the camera looks along -X, so (0, 4, 3) is 15 ahead and 3 to
// the right. A pitch of 90 looks straight down, with +Z at the top of the screen.
INSTANTIATE_TEST_SUITE_P(Axes, CameraViews,
                         ::testing::Values(
                             // The play camera: ball + (15, 4, 0), looking along -X.
                             ViewCase{"PlayCameraPlusZIsRight", {15, 4, 0}, {0, -90, 0}, {0, 4, 3}, +1, 0},
                             ViewCase{"PlayCameraMinusZIsLeft", {15, 4, 0}, {0, -90, 0}, {0, 4, -3}, -1, 0},
                             ViewCase{"PlayCameraPlusYIsUp", {15, 4, 0}, {0, -90, 0}, {0, 8, 0}, 0, +1},
                             ViewCase{"LookingForwardPlusXIsRight", {0, 0, -10}, {0, 0, 0}, {3, 0, 0}, +1, 0},
                             ViewCase{"LookingBackMinusXIsRight", {0, 0, 10}, {0, 180, 0}, {-3, 0, 0}, +1, 0},
                             ViewCase{"LookingDownPlusZIsUp", {0, 10, 0}, {90, 0, 0}, {0, 0, 3}, 0, +1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, PointsBehindHaveNegativeDistance) {
  Engine engine;
  GameObject& o = engine.scene().create("Camera");
  o.transform().setPosition({15, 4, 0});
  o.transform().setEulerAngles({0, -90, 0});
  Camera& cam = o.addComponent<Camera>();
  // The camera stands at x = 15 and looks along -X. The point at x = 30 is 15 behind it and gives
  // a negative z, while the one at x = 5 is 10 in front and gives z = 10.
  EXPECT_LT(cam.worldToScreen({30, 4, 0}, {720, 1280}).z, 0);
  EXPECT_NEAR(cam.worldToScreen({5, 4, 0}, {720, 1280}).z, 10, 1e-3f);
}

}  // namespace
}  // namespace tw
