/*
 * Drives scale tweens through engine frames and checks their end value and how many are still
 * running.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace tw {
namespace {

TEST(Tweens, ScaleTweenRunsOnRealTimeWhileGameTimeIsFrozen) {
  Engine e;
  Tweens tw;
  e.addSystem(tw);
  auto& menu = e.scene().create("menu");
  menu.transform().setLocalScale({0, 0, 0});
  // Zero game time would leave the tween at scale 0 if it ran on scaled time.
  e.time().timeScale = 0;
  tw.scaleTo(menu, {1, 1, 1}, 0.2f);
  e.frame(0.1f);
  float mid = menu.transform().localScale().x;
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 1.f);
  e.frame(0.1f);
  EXPECT_FLOAT_EQ(menu.transform().localScale().x, 1);
  EXPECT_EQ(tw.count(), 0u);
}

TEST(Tweens, ANewTweenReplacesTheRunningOneAndADestroyedObjectIsLeftAlone) {
  Engine e;
  Tweens tw;
  e.addSystem(tw);
  auto& menu = e.scene().create("menu");
  tw.scaleTo(menu, {0, 0, 0}, 0.2f);
  e.frame(0.05f);
  tw.scaleTo(menu, {1, 1, 1}, 0.2f);  // shown again before it finished hiding
  for (int i = 0; i < 10; ++i) e.frame(0.05f);
  EXPECT_FLOAT_EQ(menu.transform().localScale().x, 1);
  tw.scaleTo(menu, {0, 0, 0}, 1);
  e.scene().destroy(menu);
  for (int i = 0; i < 3; ++i) e.frame(0.05f);
  // Three frames are 0.15 s of a 1 s tween, so it is the object's destruction that ends it.
  EXPECT_EQ(tw.count(), 0u);
}

}  // namespace
}  // namespace tw
