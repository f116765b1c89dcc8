/*
 * Drives small scenes frame by frame and compares the result with a journal of hook calls. The
 * fixture's probes write to one shared list, so both the order of hooks and the absence of one can
 * be read from it. setActive() wakes and disables at once, whereas start, update and the removal
 * of destroyed objects wait for frame(). The later tests cover instancing, lookups and
 * reparenting.
 */
#include <gtest/gtest.h>

#include "probe.h"

namespace tw::test {
namespace {

struct Lifecycle : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine: destroy hooks write to it
  Engine engine;
  // The journal and id are set before the probe joins the object, so its very first hook already
  // lands in the right list under the right name.
  Probe& probeOn(GameObject& o, std::string id) {
    auto p = std::make_unique<Probe>();
    p->journal = &journal;
    p->id = std::move(id);
    return static_cast<Probe&>(o.addComponent(std::move(p)));
  }
  void frame() { engine.frame(1 / 60.f); }
};

TEST_F(Lifecycle, HooksRunInOrderAcrossAFewFrames) {
  auto& o = engine.scene().create("o");
  auto& p = probeOn(o, "p");
  frame();
  frame();
  p.setEnabled(false);
  frame();
  p.setEnabled(true);
  engine.scene().destroy(o);
  frame();
  // Frame one gives start and the first update, frame two the second update, and frame three
  // nothing because the probe is disabled. Enabling again does not repeat start. The last frame
  // still updates once, since destroy() is deferred, and then disables and destroys.
  std::vector<std::string> want = {"p:awake",   "p:enable", "p:start",  "p:update",  "p:update",
                                   "p:disable", "p:enable", "p:update", "p:disable", "p:destroy"};
  EXPECT_EQ(journal, want);
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  auto& parent = engine.scene().create("parent");
  parent.setActive(false);
  auto& child = engine.scene().create("child", &parent.transform());
  probeOn(child, "c");
  frame();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:enable"}));
  parent.setActive(false);
  EXPECT_EQ(journal.back(), "c:disable");
  frame();
  // The child was switched off again before any frame ran, and start waits for a frame, so it is
  // missing although awake and enable were called.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:start"), 0);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesNoticeIt) {
  auto& o = engine.scene().create("o");
  auto& child = engine.scene().create("child", &o.transform());
  Handle<GameObject> h(&child);
  engine.scene().destroy(o);
  EXPECT_TRUE(h);                                // still there during the frame
  EXPECT_EQ(engine.scene().find("o"), nullptr);  // but no longer found
  frame();
  EXPECT_FALSE(h);
  EXPECT_EQ(engine.scene().objectCount(), 0u);
}

TEST_F(Lifecycle, InstancingCopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
  auto tmpl = engine.scene().makeDetached("T");
  auto inner = engine.scene().makeDetached("Inner");
  GameObject* innerRaw = inner.get();
  engine.scene().linkDetached(*tmpl, std::move(inner));
  auto outside = &engine.scene().create("Outside");
  auto p = std::make_unique<Probe>();
  p->journal = &journal;
  p->target = Handle<GameObject>(innerRaw);
  p->value = 7;
  // The journal pointer was set on this probe only. The inner one has none, so its hooks leave no
  // trace in the counts below.
  auto& tp = static_cast<Probe&>(tmpl->addComponent(std::move(p)));
  auto& q = static_cast<Probe&>(innerRaw->addComponent(std::make_unique<Probe>()));
  q.target = Handle<GameObject>(outside);
  tp.partner = Handle<Probe>(&q);
  GameObject& t = engine.scene().addTemplate(std::move(tmpl));
  EXPECT_TRUE(journal.empty()) << "templates never wake";

  GameObject& a = engine.scene().instantiate(t, {1, 2, 3}, angleAxis(90, {0, 1, 0}));
  GameObject& b = engine.scene().instantiate(t);
  auto* pa = a.getComponent<Probe>();
  auto* pb = b.getComponent<Probe>();
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(pa->value, 7);
  EXPECT_EQ(pa->target.get(), &a.child(0));
  EXPECT_EQ(pb->target.get(), &b.child(0));
  EXPECT_EQ(pa->partner.get(), a.child(0).getComponent<Probe>());
  EXPECT_EQ(a.child(0).getComponent<Probe>()->target.get(), outside) << "outside references stay";
  EXPECT_NEAR(a.transform().position().y, 2, 1e-5);
  // Two copies were made and each has one probe with a journal, hence two; the template itself
  // adds none.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:awake"), 2);
}

TEST_F(Lifecycle, FindByNamePathAndTag) {
  auto& a = engine.scene().create("A");
  auto& b = engine.scene().create("B", &a.transform());
  auto& c = engine.scene().create("C", &b.transform());
  c.setTag("Pista");
  EXPECT_EQ(engine.scene().find("C"), &c);
  EXPECT_EQ(engine.scene().find("A/B/C"), &c);
  EXPECT_EQ(engine.scene().find("B/C"), &c);
  EXPECT_EQ(engine.scene().find("A/C"), &c);  // a path step may skip levels, like a name search below
  EXPECT_EQ(engine.scene().find("nothing"), nullptr);
  EXPECT_EQ(engine.scene().findAllWithTag("Pista").size(), 1u);
  b.setActive(false);
  // C's own flag is untouched: an inactive ancestor is enough to hide it from the tag search.
  EXPECT_TRUE(engine.scene().findAllWithTag("Pista").empty());
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPose) {
  auto& a = engine.scene().create("A");
  a.transform().setPosition({10, 0, 0});
  a.transform().setRotation(angleAxis(90, {0, 1, 0}));
  auto& b = engine.scene().create("B");
  b.transform().setPosition({10, 0, 5});
  b.transform().setParent(&a.transform());
  EXPECT_EQ(b.parent(), &a);
  EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(10, 0, 5)), 0, 1e-4);
  // B hangs under A now, so A is the only root left.
  EXPECT_EQ(engine.scene().roots().size(), 1u);
}

}  // namespace
}  // namespace tw::test
