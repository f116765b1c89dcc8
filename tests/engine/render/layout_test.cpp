// Widget placement: reference pixels fitted to the screen, anchors and pivots inside parents,
// and scale about the pivot (so menus shrink into place and vanish at 0).
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/render.h"
#include "engine/ui/placement.h"
#include "engine/ui/ui.h"

namespace tw {
namespace {

struct Layout {
  Vec2 anchor, pivot, offset, size;
};

GameObject& widget(Engine& e, const char* name, Layout l, Transform* parent = nullptr) {
  GameObject& o = e.scene().create(name, parent);
  auto& r = o.addComponent<RectLayout>();
  r.anchor = Vec3(l.anchor, 0);
  r.pivot = Vec3(l.pivot, 0);
  r.offset = Vec3(l.offset, 0);
  r.size = Vec3(l.size, 0);
  return o;
}

struct PlaceCase {
  const char* name;
  Vec2 screen;
  Layout layout;
  ScreenRect expected;  // window pixels, y down
  friend std::ostream& operator<<(std::ostream& o, const PlaceCase& c) { return o << c.name; }
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, OnTheRealScreen) {
  Engine e;
  const PlaceCase& c = GetParam();
  auto r = widgetScreenRect(widget(e, "w", c.layout), c.screen);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->min.x, c.expected.min.x, 0.01f);
  EXPECT_NEAR(r->min.y, c.expected.min.y, 0.01f);
  EXPECT_NEAR(r->max.x, c.expected.max.x, 0.01f);
  EXPECT_NEAR(r->max.y, c.expected.max.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, Placement,
    ::testing::Values(
        PlaceCase{"CentredOnTheReferenceScreen",
                  {1280, 720},
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}},
                  {{540, 320}, {740, 400}}},
        PlaceCase{"BottomLeftCorner", {1280, 720}, {{0, 0}, {0, 0}, {10, 20}, {100, 50}}, {{10, 650}, {110, 700}}},
        PlaceCase{"TopRightCorner", {1280, 720}, {{1, 1}, {1, 1}, {0, 0}, {100, 50}}, {{1180, 0}, {1280, 50}}},
        // A screen twice the reference size: everything doubles.
        PlaceCase{
            "ScaledUp", {2560, 1440}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}}, {{1080, 640}, {1480, 800}}},
        // Portrait: the reference screen fits by width, edges follow the real screen.
        PlaceCase{"PortraitRightEdge",
                  {720, 1280},
                  {{1, 0.5f}, {1, 0.5f}, {0, 0}, {160, 80}},
                  {{630, 617.5f}, {720, 662.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, ChildrenSitInTheirParentAndScaleAboutItsPivot) {
  Engine e;
  GameObject& panel = widget(e, "panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
  GameObject& button = widget(e, "button", {{0, 1}, {0, 1}, {0, 0}, {100, 100}}, &panel.transform());
  Vec2 screen(1280, 720);
  auto r = widgetScreenRect(button, screen);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->min.x, 440, 0.01f);  // the panel's top-left corner
  EXPECT_NEAR(r->min.y, 160, 0.01f);

  panel.transform().setLocalScale({0.5f, 0.5f, 1});  // halfway through a hide tween
  r = widgetScreenRect(button, screen);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->min.x, 540, 0.01f);
  EXPECT_NEAR(r->min.y, 260, 0.01f);
  EXPECT_NEAR(r->size().x, 50, 0.01f);

  panel.transform().setLocalScale({0, 0, 0});
  EXPECT_FALSE(widgetScreenRect(button, screen)) << "scaled to nothing is hidden";
  panel.transform().setLocalScale({1, 1, 1});
  panel.setActive(false);
  EXPECT_FALSE(widgetScreenRect(button, screen)) << "inactive parents hide it";
}

// A filling holder takes the real screen's shape, so a corner child sits in the real corner of a
// 20:9 phone, where a 1280x720 holder would keep it 160 reference pixels in; its offset moves it.
TEST(Placement, AFillingHolderFollowsTheRealScreenEdges) {
  Engine e;
  GameObject& holder = widget(e, "holder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720}});
  GameObject& corner = widget(e, "corner", {{1, 0}, {1, 0}, {0, 0}, {100, 50}}, &holder.transform());
  const Vec2 phone(2400, 1080);  // 1.5 screen pixels per reference pixel, 1600 wide
  auto r = widgetScreenRect(corner, phone);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->max.x, 2400 - 160 * 1.5f, 0.01f) << "a sized holder keeps the reference width";
  holder.getComponent<RectLayout>()->fill = true;
  r = widgetScreenRect(corner, phone);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->max.x, 2400, 0.01f);
  EXPECT_NEAR(r->max.y, 1080, 0.01f);
  holder.getComponent<RectLayout>()->offset = {0, 40, 0};  // up 40 reference pixels
  r = widgetScreenRect(corner, phone);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->max.y, 1080 - 60, 0.01f);
}

// A notice made early in the scene, on a higher layer, is drawn after (above) what comes later
// in the scene, with its children; a child keeps its parent's layer.
TEST(Placement, AHigherLayerIsDrawnAboveWhateverComesLater) {
  Engine e;
  GameObject& aviso = widget(e, "aviso", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2560, 1440}});
  aviso.getComponent<RectLayout>()->layer = 1;
  GameObject& boton = widget(e, "boton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, &aviso.transform());
  GameObject& panel = widget(e, "panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400}});
  GameObject& dentro = widget(e, "dentro", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, &panel.transform());
  EXPECT_EQ(widgetLayer(aviso), 1);
  EXPECT_EQ(widgetLayer(boton), 1);
  EXPECT_EQ(widgetLayer(panel), 0);
  std::vector<ui::PlacedWidget> orden;
  ui::placeWidgets(e.scene(), ScreenShape(Vec2(1280, 720)), {}, orden);
  std::vector<GameObject*> objetos;
  for (auto& w : orden) objetos.push_back(w.object);
  EXPECT_EQ(objetos, (std::vector<GameObject*>{&panel, &dentro, &aviso, &boton}));
}

// A phone in the hand: 800x360 points at 3 pixels a point, a 47-point notch on the left and a
// 21-point home bar. The reference screen fits the safe area; a control grows to a thumb about
// its pivot, and a PhoneLayout takes the RectLayout's place; a desktop of the same pixels keeps
// the RectLayout as it is.
TEST(Placement, APhoneInTheHandKeepsToItsSafeAreaAndAThumbsSize) {
  Engine e;
  GameObject& corner = widget(e, "corner", {{0, 0}, {0, 0}, {0, 0}, {200, 40}});
  corner.addComponent<Button>();
  ScreenShape phone(Vec2(2400, 1080));
  phone.unitsPerPoint = 3;
  phone.insetLeft = 47 * 3;
  phone.insetBottom = 21 * 3;
  ASSERT_TRUE(phone.isPhone());
  const float perReference = (1080 - 63) / 720.f;  // the safe height fits 720
  auto r = widgetScreenRect(corner, phone);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->min.x, 141, 0.01f) << "out of the notch";
  EXPECT_NEAR(r->max.y, 1080 - 63, 0.01f) << "above the home bar";
  EXPECT_NEAR(r->size().x, 200 * perReference, 0.01f);
  EXPECT_NEAR(r->size().y, 45 * 3, 0.01f) << "a thumb's 45 points";

  auto& p = corner.addComponent<PhoneLayout>();
  p.anchor = {1, 1, 0};
  p.pivot = {1, 1, 0};
  p.size = {300, 120, 0};
  r = widgetScreenRect(corner, phone);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->max.x, 2400, 0.01f);
  EXPECT_NEAR(r->min.y, 0, 0.01f);
  EXPECT_NEAR(r->size().y, 120 * perReference, 0.01f);

  r = widgetScreenRect(corner, Vec2(2400, 1080));  // a desktop's window of those pixels
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->min.x, 0, 0.01f);
  EXPECT_NEAR(r->size().y, 40 * 1.5f, 0.01f);
}

TEST(Placement, APhonesTextsAreNeverSmallerThanTwelvePoints) {
  Engine e;
  GameObject& o = widget(e, "label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40}});
  auto& l = o.addComponent<Label>();
  l.fontSize = 15;
  ScreenShape phone(Vec2(800, 360));  // points: half a point per reference pixel
  EXPECT_NEAR(labelFontSize(l, Vec2(1280, 720)), 15, 0.01f);
  EXPECT_NEAR(labelFontSize(l, phone), 24, 0.01f);
  l.fontSize = 30;
  EXPECT_NEAR(labelFontSize(l, phone), 30, 0.01f);
  o.addComponent<PhoneLayout>().fontSize = 40;
  EXPECT_NEAR(labelFontSize(l, phone), 40, 0.01f);
}

}  // namespace
}  // namespace tw
