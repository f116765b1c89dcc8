// Display frames into fixed steps: whatever the display's rate or its hitches, the game takes
// one step per 1/60 s of frames, a stall catches up a bounded number of steps, and the picture's
// blend says how far into the next step the frames have gone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace {

struct Ritmo {
  const char* nombre;
  std::vector<double> frames;  // repeated in turn
};

// Ten seconds of display time make the same 600 steps at every pacing, and after each frame the
// steps taken are the whole steps of the time so far (a frame a hair short of a step runs it).
TEST(FixedSteps, SixtyStepsASecondAtAnyPacing) {
  const Ritmo ritmos[] = {
      {"60 Hz", {1.0 / 60}},   {"90 Hz", {1.0 / 90}},     {"120 Hz", {1.0 / 120}},
      {"144 Hz", {1.0 / 144}}, {"59.94 Hz", {1 / 59.94}}, {"uneven", {0.016, 0.004, 0.031, 0.0125, 0.002, 0.0333}},
      {"30 Hz", {1.0 / 30}},
  };
  for (const Ritmo& r : ritmos) {
    tw::FixedSteps pasos;
    double tiempo = 0;
    long dados = 0;
    for (std::size_t i = 0; tiempo < 10 - 1e-9; ++i) {
      const double dt = r.frames[i % r.frames.size()];
      tiempo += dt;
      const int n = pasos.advance(dt);
      dados += n;
      EXPECT_GE(n, 0);
      EXPECT_LE(std::abs(static_cast<double>(dados) - std::floor(tiempo * 60 + 1e-2)), 1)
          << r.nombre << " at " << tiempo;
      EXPECT_GE(pasos.blend(), 0) << r.nombre;
      EXPECT_LT(pasos.blend(), 1) << r.nombre;
    }
    EXPECT_NEAR(static_cast<double>(dados), 600, 1) << r.nombre;
  }
}

// A 100 ms frame runs its six steps at once; a longer stall runs at most a quarter second of
// them (15) and drops the rest instead of a burst; the clock then goes on as before.
TEST(FixedSteps, AStallCatchesUpABoundedNumberOfSteps) {
  tw::FixedSteps pasos;
  EXPECT_EQ(pasos.maxSteps(), 15);
  EXPECT_EQ(pasos.advance(0.1), 6);
  EXPECT_NEAR(pasos.blend(), 0, 1e-3);
  EXPECT_EQ(pasos.advance(2.0), 15);
  EXPECT_NEAR(pasos.blend(), 0, 1e-3);
  EXPECT_EQ(pasos.advance(1.0 / 60), 1);
  EXPECT_EQ(pasos.advance(1.0 / 120), 0);
  EXPECT_NEAR(pasos.blend(), 0.5, 1e-3);
  EXPECT_EQ(pasos.advance(1.0 / 120), 1);
  EXPECT_EQ(pasos.advance(-1), 0);  // a clock that went back runs nothing
  pasos.advance(1.0 / 120);
  pasos.clear();  // back from away: nothing due
  EXPECT_EQ(pasos.blend(), 0);
  EXPECT_EQ(pasos.advance(1.0 / 120), 0);
}

// The picture between two steps: the ball half-way along and half-way through its roll, the
// tilted track half-way through its tilt; a jump (a restart) is drawn where it lands.
TEST(BlendPoses, HalfWayBetweenTwoSteps) {
  const tw::Mat4 antes = glm::translate(tw::Mat4(1), tw::Vec3(1, 2, 3)) * glm::mat4_cast(tw::angleAxis(10, {0, 0, 1}));
  const tw::Mat4 despues =
      glm::translate(tw::Mat4(1), tw::Vec3(1.2f, 2, 2.8f)) * glm::mat4_cast(tw::angleAxis(30, {0, 0, 1}));
  const tw::Mat4 medio = tw::blendPoses(antes, despues, 0.5f, 3);
  EXPECT_NEAR(medio[3].x, 1.1f, 1e-5f);
  EXPECT_NEAR(medio[3].z, 2.9f, 1e-5f);
  const tw::Mat4 esperado =
      glm::translate(tw::Mat4(1), tw::Vec3(1.1f, 2, 2.9f)) * glm::mat4_cast(tw::angleAxis(20, {0, 0, 1}));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(medio[c][r], esperado[c][r], 1e-5f) << c << "," << r;
  EXPECT_EQ(tw::blendPoses(antes, despues, 1, 3), despues);  // the last step, exactly
  const tw::Mat4 cuarto = tw::blendPoses(antes, despues, 0.25f, 3);
  EXPECT_NEAR(cuarto[3].x, 1.05f, 1e-5f);

  // Sizes in between, a mirrored piece too.
  const tw::Mat4 espejo = glm::scale(tw::Mat4(1), tw::Vec3(-1, 1, 1));
  const tw::Mat4 m = tw::blendPoses(espejo * glm::scale(tw::Mat4(1), tw::Vec3(2)),
                                    espejo * glm::scale(tw::Mat4(1), tw::Vec3(4)), 0.5f, 3);
  EXPECT_NEAR(m[0][0], -3, 1e-5f);
  EXPECT_NEAR(m[1][1], 3, 1e-5f);

  // A jump, a mirror on one side only, nothing to blend: the last step's pose.
  const tw::Mat4 lejos = glm::translate(tw::Mat4(1), tw::Vec3(40, 2, 3));
  EXPECT_EQ(tw::blendPoses(antes, lejos, 0.5f, 3), lejos);
  EXPECT_EQ(tw::blendPoses(antes, espejo, 0.5f, 3), espejo);
  EXPECT_EQ(tw::blendPoses(glm::scale(tw::Mat4(1), tw::Vec3(0)), antes, 0.5f, 3), antes);
}

}  // namespace
