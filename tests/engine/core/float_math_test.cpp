// The game's own float functions (engine/core/float_math.c): the program calls them and not the
// C library's, they give the float nearest the exact value (checked against double-precision
// results on a sweep of each function's inputs), and they keep the C library's answers at the
// edges (zeros, infinities, NaN, out of range).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/float_math.h"

namespace {

std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

float fromBits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// How far `got` is from `exact`, in units of the float spacing at `exact`.
double ulps(float got, double exact) {
  const float near = static_cast<float>(exact);
  const double spacing = std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
  return std::fabs(static_cast<double>(got) - exact) / spacing;
}

struct Una {
  const char* nombre;
  float (*ours)(float);
  double (*exact)(double);
  float from, to;  // the inputs swept, both signs
};

// Each function over a sweep of its inputs: within half a float spacing (plus the double
// reference's own error) of the exact value, so the nearest float.
TEST(FloatMath, NearestFloatOverEachFunctionsInputs) {
  const Una casos[] = {
      {"sinf", [](float x) { return sinf(x); }, [](double x) { return std::sin(x); }, 1e-6f, 1000},
      {"cosf", [](float x) { return cosf(x); }, [](double x) { return std::cos(x); }, 1e-6f, 1000},
      {"tanf", [](float x) { return tanf(x); }, [](double x) { return std::tan(x); }, 1e-6f, 1.5f},
      {"asinf", [](float x) { return asinf(x); }, [](double x) { return std::asin(x); }, 1e-6f, 1},
      {"acosf", [](float x) { return acosf(x); }, [](double x) { return std::acos(x); }, 1e-6f, 1},
      {"atanf", [](float x) { return atanf(x); }, [](double x) { return std::atan(x); }, 1e-6f, 1e6f},
      {"expf", [](float x) { return expf(x); }, [](double x) { return std::exp(x); }, 1e-6f, 80},
      {"logf", [](float x) { return logf(x); }, [](double x) { return std::log(x); }, 1e-30f, 1e30f},
  };
  for (const Una& c : casos) {
    double worst = 0;
    float at = 0;
    for (std::uint32_t b = bits(c.from); b <= bits(c.to); b += 4099)
      for (float x : {fromBits(b), -fromBits(b)}) {
        const double exact = c.exact(x);
        if (std::isnan(exact)) {
          EXPECT_TRUE(std::isnan(c.ours(x))) << c.nombre << "(" << x << ")";
          continue;
        }
        if (const double e = ulps(c.ours(x), exact); e > worst) worst = e, at = x;
      }
    EXPECT_LE(worst, 0.5001) << c.nombre << " at " << at;
  }
}

TEST(FloatMath, Atan2AndPowNearestFloat) {
  double worstAtan2 = 0, worstPow = 0;
  for (std::uint32_t b = bits(1e-4f); b <= bits(1e4f); b += 400009)
    for (std::uint32_t d = bits(1e-4f); d <= bits(1e4f); d += 300007)
      for (int signs = 0; signs < 4; ++signs) {
        const float y = signs & 1 ? -fromBits(b) : fromBits(b), x = signs & 2 ? -fromBits(d) : fromBits(d);
        worstAtan2 = std::max(worstAtan2, ulps(atan2f(y, x), std::atan2(static_cast<double>(y), x)));
      }
  for (float x : {0.001f, 0.5f, 0.98333f, 1.0001f, 2.f, 10.f, 1234.5f})
    for (float y : {-30.f, -2.5f, -1.f, 1.f / 60, 0.5f, 1.f, 3.f, 7.25f})
      if (const double exact = std::pow(static_cast<double>(x), static_cast<double>(y));
          exact < std::numeric_limits<float>::max() && exact > std::numeric_limits<float>::min())
        worstPow = std::max(worstPow, ulps(powf(x, y), exact));
  EXPECT_LE(worstAtan2, 0.5001);
  EXPECT_LE(worstPow, 0.5001);
}

TEST(FloatMath, EdgesAsTheCLibraryGivesThem) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(bits(sinf(-0.f)), bits(-0.f));
  EXPECT_EQ(cosf(0), 1);
  EXPECT_TRUE(std::isnan(sinf(inf)) && std::isnan(cosf(-inf)) && std::isnan(tanf(nan)));
  float s = 1, c = 1;
  sincosf(0.5f, &s, &c);
  EXPECT_EQ(s, sinf(0.5f));
  EXPECT_EQ(c, cosf(0.5f));
  EXPECT_TRUE(std::isnan(asinf(1.5f)) && std::isnan(acosf(-1.01f)));
  EXPECT_EQ(acosf(1), 0);
  EXPECT_EQ(asinf(1), static_cast<float>(M_PI / 2));
  EXPECT_EQ(acosf(-1), static_cast<float>(M_PI));
  EXPECT_EQ(atanf(inf), static_cast<float>(M_PI / 2));
  EXPECT_EQ(atan2f(0.f, -1.f), static_cast<float>(M_PI));
  EXPECT_EQ(atan2f(-0.f, -1.f), -static_cast<float>(M_PI));
  EXPECT_EQ(bits(atan2f(-0.f, 1.f)), bits(-0.f));
  EXPECT_EQ(atan2f(1, 0), static_cast<float>(M_PI / 2));
  EXPECT_EQ(atan2f(-inf, -inf), static_cast<float>(-3 * M_PI / 4));
  EXPECT_EQ(expf(-inf), 0);
  EXPECT_EQ(expf(100), inf);
  EXPECT_EQ(expf(-200), 0);
  EXPECT_EQ(logf(0), -inf);
  EXPECT_EQ(logf(1), 0);
  EXPECT_TRUE(std::isnan(logf(-1)));
  EXPECT_EQ(logf(inf), inf);
  EXPECT_EQ(powf(nan, 0), 1);
  EXPECT_EQ(powf(1, nan), 1);
  EXPECT_EQ(powf(-2, 3), -8);
  EXPECT_EQ(powf(-2, 2), 4);
  EXPECT_TRUE(std::isnan(powf(-2, 0.5f)));
  EXPECT_EQ(powf(0, -1), inf);
  EXPECT_EQ(powf(0, 2), 0);
  EXPECT_EQ(powf(0.5f, inf), 0);
  EXPECT_EQ(powf(2, inf), inf);
  EXPECT_EQ(powf(-1, inf), 1);
  EXPECT_EQ(powf(2, 200), inf);
  EXPECT_EQ(powf(inf, -1), 0);
}

// Every call of the program reaches these, the shared libraries' (the physics library's) too:
// the names the dynamic linker gives any caller are these definitions. Where the C library's own
// sinf gives another float, the program's is the nearest one.
TEST(FloatMath, EveryCallerReachesThese) {
  EXPECT_EQ(tw_float_math_linked(), 1);
  const struct {
    const char* name;
    void* ours;
  } names[] = {{"sinf", reinterpret_cast<void*>(&sinf)},       {"cosf", reinterpret_cast<void*>(&cosf)},
               {"sincosf", reinterpret_cast<void*>(&sincosf)}, {"tanf", reinterpret_cast<void*>(&tanf)},
               {"asinf", reinterpret_cast<void*>(&asinf)},     {"acosf", reinterpret_cast<void*>(&acosf)},
               {"atanf", reinterpret_cast<void*>(&atanf)},     {"atan2f", reinterpret_cast<void*>(&atan2f)},
               {"expf", reinterpret_cast<void*>(&expf)},       {"logf", reinterpret_cast<void*>(&logf)},
               {"powf", reinterpret_cast<void*>(&powf)}};
  for (const auto& n : names) EXPECT_EQ(dlsym(RTLD_DEFAULT, n.name), n.ours) << n.name;
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!libm) GTEST_SKIP() << "no libm.so.6 loaded";
  auto* theirs = reinterpret_cast<float (*)(float)>(dlsym(libm, "sinf"));
  ASSERT_TRUE(theirs);
  int differ = 0;
  for (std::uint32_t b = bits(1e-3f); b <= bits(100.f); b += 997) {
    const float x = fromBits(b);
    if (bits(theirs(x)) != bits(sinf(x))) {
      ++differ;
      EXPECT_LE(ulps(sinf(x), std::sin(static_cast<double>(x))), 0.5001) << x;
    }
  }
  RecordProperty("sinf_differs_from_the_c_library", differ);
}

}  // namespace
