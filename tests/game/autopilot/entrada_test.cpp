// The autopilot's hands over a real device: the accelerometer (and for the touch scheme the
// fingers) come from the autopilot, everything else from the device; taken down, the device
// is back alone.
#include <gtest/gtest.h>

#include "game/autopilot/entrada_sobrepuesta.h"

namespace tiltway {
namespace {

TEST(EntradaSobrepuesta, LaysTheAutopilotsAccelerometerOverTheDevice) {
  tw::ScriptedInput dispositivo;
  tw::Input input(&dispositivo);
  dispositivo.setAcceleration({0.4f, 0, -0.9f});
  dispositivo.keyDown("escape");
  dispositivo.touchBegin({100, 100});
  tw::Engine engine;
  {
    EntradaSobrepuesta encima(input, false);
    EXPECT_EQ(input.source(), &encima);
    encima.manos().setAcceleration({0, 0.5f, -0.8f});
    encima.manos().touchBegin({600, 200});
    input.onInput(engine);
    EXPECT_EQ(input.state().acceleration, (tw::Vec3{0, 0.5f, -0.8f}));
    EXPECT_TRUE(input.state().key("escape"));
    ASSERT_EQ(input.state().touchCount(), 1);
    EXPECT_EQ(input.state().touches[0].position, (tw::Vec2{100, 100}));  // the device's finger
  }
  EXPECT_EQ(input.source(), &dispositivo);
  input.onInput(engine);
  EXPECT_EQ(input.state().acceleration, (tw::Vec3{0.4f, 0, -0.9f}));
}

TEST(EntradaSobrepuesta, TheTouchSchemeTakesTheFingersToo) {
  tw::ScriptedInput dispositivo;
  tw::Input input(&dispositivo);
  tw::Engine engine;
  dispositivo.touchBegin({100, 100});
  EntradaSobrepuesta encima(input, true);
  encima.manos().touchBegin({600, 200});
  input.onInput(engine);
  ASSERT_EQ(input.state().touchCount(), 1);
  EXPECT_EQ(input.state().touches[0].position, (tw::Vec2{600, 200}));
}

}  // namespace
}  // namespace tiltway
