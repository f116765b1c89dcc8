/* The C library's float functions that the game's step uses (sinf, cosf, sincosf, tanf, asinf,
 * acosf, atanf, atan2f, expf, logf, powf), computed by the game itself, the same way in every
 * build. The desktop's C library and the browser's give answers that differ in the last bit now
 * and then; in a physics step such a bit grows, and a replay of one build ends elsewhere in the
 * other. Defined here, these are the ones the whole program calls, the physics library's calls
 * included.
 *
 * Each is worked out in double precision with only +, -, *, / and sqrt (exact in IEEE 754 on
 * every machine) and steps that are exact (floor, frexp, ldexp, fmod), then rounded to float
 * once: about 1e-16 relative error before that rounding, so the float is the right one but in
 * rare ties. No contraction into fused multiply-adds (-ffp-contract=off), which some machines
 * have and others not. */
#include <float.h>
#include <math.h>

#include "engine/core/float_math.h"

int tw_float_math_linked(void) { return 1; }

static const double kPi = 3.14159265358979311600e+00;
static const double kHalfPi = 1.57079632679489655800e+00;
static const double kInvHalfPi = 6.36619772367581382433e-01;
/* pi/2 in three parts, the first two with 33 bits each, so that q * part is exact for |q| < 2^20. */
static const double kHalfPi1 = 1.57079632673412561417e+00;
static const double kHalfPi2 = 6.07710050630396597660e-11;
static const double kHalfPi2Tail = 2.02226624879595063154e-21;
static const double kLn2Hi = 6.93147180369123816490e-01;
static const double kLn2Lo = 1.90821492927058770002e-10;
static const double kInvLn2 = 1.44269504088896338700e+00;

/* x = q * pi/2 + r with |r| <= pi/4 (a little more for huge x); the quadrant q mod 4. */
static double reduce(double x, int* quadrant) {
  if (fabs(x) > 1e6) x = fmod(x, 4 * kPi); /* exact; a game never turns that far */
  const double q = floor(x * kInvHalfPi + 0.5);
  const double r = ((x - q * kHalfPi1) - q * kHalfPi2) - q * kHalfPi2Tail;
  *quadrant = (int)(q - 4 * floor(q / 4));
  return r;
}

/* sin and cos on [-pi/4, pi/4] by their series: the first term left out is under 5e-17. */
static double sinKernel(double r) {
  const double z = r * r;
  return r + r * z *
                 (-1.0 / 6 +
                  z * (1.0 / 120 +
                       z * (-1.0 / 5040 +
                            z * (1.0 / 362880 +
                                 z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0)))))));
}

static double cosKernel(double r) {
  const double z = r * r;
  return 1 + z * (-1.0 / 2 +
                  z * (1.0 / 24 +
                       z * (-1.0 / 720 +
                            z * (1.0 / 40320 +
                                 z * (-1.0 / 3628800 +
                                      z * (1.0 / 479001600.0 +
                                           z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0))))))));
}

static void sinCos(double x, double* s, double* c) {
  int q = 0;
  const double r = reduce(x, &q);
  const double sr = sinKernel(r), cr = cosKernel(r);
  switch (q) {
    case 0:
      *s = sr, *c = cr;
      break;
    case 1:
      *s = cr, *c = -sr;
      break;
    case 2:
      *s = -sr, *c = -cr;
      break;
    default:
      *s = -cr, *c = sr;
      break;
  }
}

/* A double result as a float: beyond float's range is an infinity (never an undefined cast). */
static float toFloat(double v) {
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -HUGE_VALF;
  return (float)v;
}

/* atan on all of the line: |t| folded to [0, 1], then halved twice (atan t = 2 atan(t / (1 +
 * sqrt(1 + t^2)))) to under tan(pi/16), where the series' first term left out is under 1e-17. */
static double atanD(double t) {
  const int negative = t < 0;
  if (negative) t = -t;
  if (isinf(t)) return negative ? -kHalfPi : kHalfPi;
  const int inverted = t > 1;
  if (inverted) t = 1 / t;
  t = t / (1 + sqrt(1 + t * t));
  t = t / (1 + sqrt(1 + t * t));
  const double z = t * t;
  double sum = 1.0 / 21;
  for (int k = 9; k >= 0; --k) sum = 1.0 / (2 * k + 1) - z * sum;
  double a = 4 * t * sum;
  if (inverted) a = kHalfPi - a;
  return negative ? -a : a;
}

static double atan2D(double y, double x) {
  if (isnan(x) || isnan(y)) return x + y;
  if (y == 0) return (x > 0 || (x == 0 && !signbit(x))) ? y : copysign(kPi, y);
  if (x == 0) return copysign(kHalfPi, y);
  if (isinf(x) && isinf(y)) return copysign(x > 0 ? kHalfPi / 2 : 3 * kHalfPi / 2, y);
  if (isinf(x)) return x > 0 ? copysign(0.0, y) : copysign(kPi, y);
  if (isinf(y)) return copysign(kHalfPi, y);
  const double a = atanD(y / x); /* floats' quotient: never out of a double's range */
  if (x > 0) return a;
  return y > 0 ? a + kPi : a - kPi;
}

/* log of a finite z > 0: z = m 2^e with m in [sqrt(1/2), sqrt(2)), log m = 2 atanh((m-1)/(m+1)). */
static double logD(double z) {
  int e = 0;
  double m = frexp(z, &e);
  if (m < 0.70710678118654752440) m *= 2, --e;
  const double s = (m - 1) / (m + 1), w = s * s;
  double sum = 1.0 / 23;
  for (int k = 10; k >= 0; --k) sum = 1.0 / (2 * k + 1) + w * sum;
  return e * kLn2Hi + (2 * s * sum + e * kLn2Lo);
}

/* exp: z = k ln 2 + r with |r| <= ln2 / 2, e^r by its series (the first term left out under
 * 5e-18), then times 2^k. */
static double expD(double z) {
  if (isnan(z)) return z;
  if (z > 709) return HUGE_VAL;
  if (z < -746) return 0;
  const double k = floor(z * kInvLn2 + 0.5);
  const double r = (z - k * kLn2Hi) - k * kLn2Lo;
  double sum = 1;
  for (int n = 14; n >= 1; --n) sum = 1 + r * sum / n;
  return ldexp(sum, (int)k);
}

float sinf(float x) {
  if (!isfinite(x)) return x - x;
  double s, c;
  sinCos(x, &s, &c);
  return (float)s;
}

float cosf(float x) {
  if (!isfinite(x)) return x - x;
  double s, c;
  sinCos(x, &s, &c);
  return (float)c;
}

void sincosf(float x, float* s, float* c) {
  if (!isfinite(x)) {
    *s = *c = x - x;
    return;
  }
  double sd, cd;
  sinCos(x, &sd, &cd);
  *s = (float)sd;
  *c = (float)cd;
}

float tanf(float x) {
  if (!isfinite(x)) return x - x;
  double s, c;
  sinCos(x, &s, &c);
  return toFloat(s / c);
}

float atanf(float x) { return isnan(x) ? x : (float)atanD(x); }

float atan2f(float y, float x) { return (float)atan2D(y, x); }

float asinf(float x) {
  if (isnan(x) || fabsf(x) > 1) return (x - x) / (x - x);
  const double d = x;
  return (float)atan2D(d, sqrt((1 - d) * (1 + d)));
}

float acosf(float x) {
  if (isnan(x) || fabsf(x) > 1) return (x - x) / (x - x);
  const double d = x;
  return (float)atan2D(sqrt((1 - d) * (1 + d)), d);
}

float expf(float x) { return toFloat(expD(x)); }

float logf(float x) {
  if (isnan(x) || x == HUGE_VALF) return x;
  if (x < 0) return (x - x) / (x - x);
  if (x == 0) return -HUGE_VALF;
  return (float)logD(x);
}

/* A whole number, odd: the sign of a negative base stays. */
static int oddWhole(double y) { return fabs(y) < 9007199254740992.0 && floor(y) == y && fmod(y, 2) != 0; }

float powf(float x, float y) {
  if (y == 0 || x == 1) return 1;
  if (isnan(x) || isnan(y)) return x + y;
  const double dx = x, dy = y;
  if (isinf(y)) {
    const double a = fabs(dx);
    if (a == 1) return 1;
    return (a < 1) == (y > 0) ? 0.0f : HUGE_VALF;
  }
  const int whole = floor(dy) == dy;
  if (dx < 0 && !whole) return (x - x) / (x - x);
  const int negative = dx < 0 && oddWhole(dy);
  const double a = fabs(dx);
  double r;
  if (a == 0)
    r = y > 0 ? 0 : HUGE_VAL;
  else if (isinf(a))
    r = y > 0 ? HUGE_VAL : 0;
  else
    r = expD(dy * logD(a));
  const float f = toFloat(r);
  return negative ? -f : f;
}
