/*
 * Checks that a Handle answers a reach through a missing object with a std::logic_error naming its
 * type, and that copying a template redirects the component references inside it. Each test builds
 * its own Engine, so no object is shared between tests.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/fields.h"
#include "probe.h"

namespace tw::test {
namespace {

TEST(Handle, ReachingThroughAnEmptyHandleFailsWithItsTypeInsteadOfCrashing) {
  Engine engine;
  Handle<Probe> never;
  EXPECT_THROW(*never, std::logic_error);
  try {
    never->value = 1;
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
  }
}

TEST(Handle, AHandleToADestroyedObjectFailsTheSameWay) {
  Engine engine;
  GameObject& o = engine.scene().create("gone");
  Handle<Probe> h = &o.addComponent<Probe>();
  EXPECT_EQ(h->value, 0);
  engine.scene().destroy(o);
  // destroy() alone leaves the object in place until the end of the frame, so flushing here
  // empties the handle without running one.
  engine.scene().flushDestroyed();
  EXPECT_FALSE(h);
  EXPECT_THROW(h->value++, std::logic_error);
}

TEST(Handle, ComponentReferencesOfTemplatesPointAtTheCopies) {
  Engine engine;
  auto tmpl = engine.scene().makeDetached("pair");
  auto& a = tmpl->addComponent<Probe>();
  auto child = engine.scene().makeDetached("other");
  auto& b = child->addComponent<Probe>();
  a.partner = &b;
  // partner is set while the two objects are still separate trees; linking makes the reference an
  // inner one.
  engine.scene().linkDetached(*tmpl, std::move(child));
  GameObject& copy = engine.scene().instantiate(*tmpl);
  Probe* ca = copy.getComponent<Probe>();
  Probe* cb = copy.child(0).getComponent<Probe>();
  ASSERT_TRUE(ca && cb);
  EXPECT_EQ(ca->partner.get(), cb);
}

}  // namespace
}  // namespace tw::test
