// The steering law of the tilt scheme, one frame at a time: how far each reading turns the
// track and which direction flags it leaves, for negative, zero and positive sensitivity.
#include <gtest/gtest.h>

#include "game/control/ley_inclinacion.h"

namespace tiltway {
namespace {

struct Caso {
  const char* nombre;
  float s;
  tw::Vec2 a;
  BanderasInclinacion antes;
  float derecha, adelante;  // in units of omega * dt
  BanderasInclinacion despues;
};

constexpr BanderasInclinacion kNinguna{};
constexpr BanderasInclinacion kTodas{true, true, true, true};
// Field order: xPlus, yPlus, xPlusR, yPlusR.
constexpr BanderasInclinacion flags(bool xPlus, bool yPlus, bool xPlusR, bool yPlusR) {
  return {xPlus, yPlus, xPlusR, yPlusR};
}

const Caso kCasos[] = {
    // Negative sensitivity (the stored default -1): three steps per axis with a dead band.
    {"StrongRight", -1, {0.5f, 0}, kNinguna, 2.5f, 0, flags(true, false, true, false)},
    {"WeakRight", -1, {0.1f, 0}, kNinguna, 1, 0, flags(false, false, true, false)},
    {"DeadBandKeepsFlags", -1, {0.04f, -0.04f}, kTodas, 0, 0, kTodas},
    {"WeakLeftClearsStrongXOnly", -1, {-0.1f, 0}, kTodas, -1, 0, flags(false, true, true, true)},
    {"StrongLeft", -1, {-0.5f, 0}, kTodas, -2.5f, 0, flags(false, true, true, true)},
    {"StrongForward", -1, {0, 0.5f}, kNinguna, 0, 2.5f, flags(false, true, false, true)},
    {"WeakBackClearsWeakYOnly", -1, {0, -0.1f}, kTodas, 0, -1, flags(true, true, true, false)},
    {"StrongBackClearsBothY", -1, {0, -0.5f}, kTodas, 0, -2.5f, flags(true, false, true, false)},
    {"BothAxesAtOnce", -1, {0.5f, -0.5f}, kNinguna, 2.5f, -2.5f, flags(true, false, true, false)},
    {"ThresholdsScaleWithSensitivity", -2, {0.3f, 0}, kNinguna, 1, 0, flags(false, false, true, false)},
    // Zero: any nonzero reading turns at full rate, zero turns nothing.
    {"ZeroSensitivityRight", 0, {0.01f, 0}, kNinguna, 2.5f, 0, flags(true, false, true, false)},
    {"ZeroSensitivityLeft", 0, {-0.01f, 0}, kTodas, -2.5f, 0, flags(false, true, true, true)},
    {"ZeroSensitivityLevel", 0, {0, 0}, kNinguna, 0, 0, kNinguna},
    // Positive: the two sides overlap near zero and cancel; beyond, full rate to one side.
    {"PositiveNearZeroCancels", 1, {0.03f, 0.03f}, kNinguna, 0, 0, flags(false, false, true, false)},
    {"PositiveRight", 1, {0.1f, 0}, kNinguna, 2.5f, 0, flags(true, false, true, false)},
    {"PositiveLeft", 1, {-0.1f, 0}, kTodas, -2.5f, 0, flags(false, false, true, false)},
};

class LeyInclinacion : public ::testing::TestWithParam<Caso> {};

TEST_P(LeyInclinacion, TurnsAndFlags) {
  const Caso& c = GetParam();
  BanderasInclinacion b = c.antes;
  constexpr float omega = 3, dt = 0.5f;
  GiroInclinacion g = leyInclinacion(c.a, c.s, omega, dt, &b);
  EXPECT_FLOAT_EQ(g.sobreDerecha, c.derecha * omega * dt);
  EXPECT_FLOAT_EQ(g.sobreAdelante, c.adelante * omega * dt);
  EXPECT_EQ(b.xPlus, c.despues.xPlus);
  EXPECT_EQ(b.yPlus, c.despues.yPlus);
  EXPECT_EQ(b.xPlusR, c.despues.xPlusR);
  EXPECT_EQ(b.yPlusR, c.despues.yPlusR);
}

INSTANTIATE_TEST_SUITE_P(Table, LeyInclinacion, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
}  // namespace tiltway
