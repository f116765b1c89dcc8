#pragma once
/* The float functions of the C library the game computes itself, the same in every build
 * (float_math.c): sinf, cosf, sincosf, tanf, asinf, acosf, atanf, atan2f, expf, logf, powf. They
 * take the C library's names, so every call in the program is to them. */

#ifdef __cplusplus
extern "C" {
#endif

/* Called once by the engine, so that the linker keeps these definitions wherever it links it. */
int tw_float_math_linked(void);

#ifdef __cplusplus
}
#endif
