// Widgets driven the way a player drives them: SDL events into a real window, then the
// handlers of the engine/ui model must have run.
#include <functional>

#include <ostream>

#include "tests/engine/render/window_fixture.h"

namespace tw {
namespace {

// Each test builds a widget, runs frames so that the scene is laid out, sends input at window
// positions and then checks the model. Layout sizes are not window sizes: tests ask centerOf or
// widgetScreenRect where a widget ended up.
class Widgets : public testing::WindowTest {
 protected:
  Vec2 windowSize() const override { return {360, 640}; }  // a phone's shape, half size

  // The scene owns the object and the caller gets a reference to add the actual widget component
  // to. Offset and size are layout values relative to the parent, or to the scene when there is
  // none.
  GameObject& widget(const char* name, Vec2 offset, Vec2 size, Transform* parent = nullptr) {
    GameObject& o = engine.scene().create(name, parent);
    auto& r = o.addComponent<RectLayout>();
    r.offset = Vec3(offset, 0);
    r.size = Vec3(size, 0);
    return o;
  }
};

struct ClickCase {
  const char* name;
  // Changes the scene after the button is built and before the click; clicks below is how often
  // the handler must then have run.
  std::function<void(Engine&, GameObject& button)> arrange;
  int clicks;
  friend std::ostream& operator<<(std::ostream& o, const ClickCase& c) { return o << c.name; }
};

class ButtonClicks : public Widgets, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, RunTheHandlersWhenThePlayerCanReachTheButton) {
  GameObject& menu = widget("Menu", {0, 0}, {600, 800});
  GameObject& button = widget("BotonJugar", {0, 100}, {300, 120}, &menu.transform());
  int clicks = 0;
  button.addComponent<Button>().onClick.add([&] { ++clicks; });
  // The position is measured before arrange runs, while the menu still has its size. The click
  // then lands where the button was, even when the menu has been scaled to nothing or switched
  // off.
  Vec2 at = centerOf(button);
  GetParam().arrange(engine, button);
  // Frames must run here so that the click meets the rearranged scene and not the old one.
  frames(2);
  click(at);
  EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, ButtonClicks,
    ::testing::Values(ClickCase{"Plain", [](Engine&, GameObject&) {}, 1},
                      ClickCase{"OnItsLabel",
                                [](Engine& e, GameObject& b) {
                                  // The label is a child lying over the button and has no handler,
                                  // so the click has to pass up to the button.
                                  GameObject& l = e.scene().create("Texto", &b.transform());
                                  l.addComponent<Label>().text = "Jugar";
                                },
                                1},
                      ClickCase{"OnAnIconInside",
                                [](Engine& e, GameObject& b) {
                                  GameObject& i = e.scene().create("Icono", &b.transform());
                                  i.addComponent<Image>();
                                },
                                1},
                      ClickCase{"NotInteractable",
                                [](Engine&, GameObject& b) { b.getComponent<Button>()->interactable = false; }, 0},
                      ClickCase{"UnderAPanel",
                                [](Engine& e, GameObject&) {
                                  // Created after the menu and outside it, the panel lies on top.
                                  // It is half transparent, so the button can still be seen, but
                                  // an image blocks the click all the same.
                                  GameObject& panel = e.scene().create("Panel");
                                  panel.addComponent<RectLayout>().size = {720, 1280, 0};
                                  panel.addComponent<Image>().color = {0, 0, 0, 0.5f};
                                },
                                0},
                      ClickCase{"MenuScaledAway",
                                [](Engine&, GameObject& b) {
                                  // The menu stays active here; only its zero scale takes the
                                  // button out of reach. The next case covers an inactive menu.
                                  b.transform().parent()->setLocalScale({0, 0, 0});
                                },
                                0},
                      ClickCase{"MenuSwitchedOff", [](Engine&, GameObject& b) { b.parent()->setActive(false); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Widgets, DropdownChoiceFiresChangeHandlers) {
  GameObject& o = widget("Control", {0, 0}, {400, 90});
  auto& dropdown = o.addComponent<Dropdown>();
  dropdown.options = {"Inclinación", "Táctil", "Giroscopio"};
  std::vector<int> changes;
  dropdown.onValueChanged.push_back([&](int v) { changes.push_back(v); });
  frames(2);
  click(centerOf(o));
  // The rectangle exists only while the list is open, so the tests also use it to tell open from
  // closed. Index 2 is the third option, "Giroscopio".
  auto option = app->ui().dropdownOptionRect(dropdown, 2);
  ASSERT_TRUE(option) << "the list did not open";
  click(option->center());
  EXPECT_EQ(dropdown.value, 2);
  // Comparing the whole list shows that the handler ran exactly once, with the new index.
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_FALSE(app->ui().dropdownOptionRect(dropdown, 0)) << "closed after the choice";
}

// The window is a phone's (under 500 points on its short side): the box grows to a thumb, and so
// does every option of its open list, which stays on the screen.
TEST_F(Widgets, AnOpenListOnAPhoneHasOptionsAThumbTall) {
  // A height of 40 is too small for a thumb on this window, so passing depends on the box being
  // enlarged.
  GameObject& o = widget("Control", {0, -200}, {400, 40});
  auto& dropdown = o.addComponent<Dropdown>();
  dropdown.options = {"A", "B", "C", "D"};
  frames(2);
  auto box = widgetScreenRect(o, windowSize());
  ASSERT_TRUE(box);
  // Half a point of slack allows for rounding in the layout.
  EXPECT_GE(box->size().y, ScreenShape::kThumbPoints - 0.5f);
  click(centerOf(o));
  for (int i = 0; i < 4; ++i) {
    auto option = app->ui().dropdownOptionRect(dropdown, i);
    ASSERT_TRUE(option) << "option " << i;
    EXPECT_GE(option->size().y, ScreenShape::kThumbPoints - 0.5f) << "option " << i;
    // Four enlarged options need a lot of room, and the list still may not run past the window's
    // height of 640.
    EXPECT_LE(option->max.y, windowSize().y) << "option " << i;
  }
}

TEST_F(Widgets, APressBesideAnOpenListClosesItWithoutAChoice) {
  GameObject& o = widget("Control", {0, 300}, {400, 90});
  auto& dropdown = o.addComponent<Dropdown>();
  dropdown.options = {"A", "B"};
  int changes = 0;
  dropdown.onValueChanged.push_back([&](int) { ++changes; });
  frames(2);
  click(centerOf(o));
  ASSERT_TRUE(app->ui().dropdownOptionRect(dropdown, 1));
  // A point near a corner of the 360x640 window, outside the box and its two options.
  click({10, 630});
  EXPECT_FALSE(app->ui().dropdownOptionRect(dropdown, 1));
  EXPECT_EQ(changes, 0);
}

struct TypingCase {
  const char* name;
  // Longest text in characters; 0 means no limit, as the Spanish case shows.
  int limit;
  const char* typed;
  const char* expected;
  friend std::ostream& operator<<(std::ostream& o, const TypingCase& c) { return o << c.name; }
};

class Typing : public Widgets, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, Utf8TextArrivesWhole) {
  GameObject& o = widget("NombreJugador", {0, 0}, {500, 90});
  auto& field = o.addComponent<TextInput>();
  field.characterLimit = GetParam().limit;
  // It starts out empty, so a match with the expected text proves that the end-of-edit handler
  // ran.
  std::string ended;
  field.onEndEdit.push_back([&](const std::string& t) { ended = t; });
  frames(2);
  click(centerOf(o));
  // The click gives the field the keyboard, and text typed before that would not reach it. Return
  // ends the edit and gives the keyboard back, as the last check confirms.
  EXPECT_TRUE(app->ui().wantsKeyboard());
  typeText(GetParam().typed);
  frames(2);
  key(SDLK_RETURN, true);
  key(SDLK_RETURN, false);
  frames(4);
  EXPECT_EQ(field.text, GetParam().expected);
  EXPECT_EQ(ended, GetParam().expected);
  EXPECT_FALSE(app->ui().wantsKeyboard());
}

// "ñañañaña" has 8 characters in 12 bytes, since ñ takes two in UTF-8. A limit of 5 keeps "ñañañ",
// which is 8 bytes; counting bytes would have stopped at "ñañ".
INSTANTIATE_TEST_SUITE_P(Keyboard, Typing,
                         ::testing::Values(TypingCase{"Spanish", 0, "Español ñ", "Español ñ"},
                                           TypingCase{"LimitCountsCharactersNotBytes", 5, "ñañañaña", "ñañañ"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Widgets, TypingANameDoesNotTiltThePhone) {
  GameObject& o = widget("NombreJugador", {0, 0}, {500, 90});
  o.addComponent<TextInput>();
  frames(2);
  click(centerOf(o));
  key(SDLK_w, true);
  frames(2);
  // While a field has the keyboard, the key belongs to the text and must not show up in the state
  // the game reads.
  EXPECT_FALSE(engine.service<Input>()->state().key("w"));
  key(SDLK_w, false);
  frames(2);
}

TEST_F(Widgets, SliderFollowsADrag) {
  GameObject& o = widget("Sensibilidad", {0, 0}, {600, 80});
  auto& slider = o.addComponent<Slider>();
  slider.minValue = 1;
  slider.maxValue = 10;
  slider.value = 1;
  std::vector<float> values;
  slider.onValueChanged.push_back([&](float v) { values.push_back(v); });
  frames(2);
  ScreenRect r = *widgetScreenRect(o, windowSize());
  // The drag starts 2 units inside the left edge and ends 20 past the right one, so the value has
  // to stop at the maximum of 10 and the slider must keep following outside its own box.
  Vec2 from(r.min.x + 2, r.center().y), to(r.max.x + 20, r.center().y);
  mouseMove(from);
  mouseButton(from, true);
  // Frames run between press, move and release so that the slider sees them as separate steps of a
  // drag.
  frames(2);
  mouseMove(to);
  frames(2);
  mouseButton(to, false);
  frames(2);
  EXPECT_FLOAT_EQ(slider.value, 10);
  ASSERT_FALSE(values.empty());
  // How many values are reported on the way is left open; only the last one has to match the final
  // position.
  EXPECT_FLOAT_EQ(values.back(), 10);
}

TEST_F(Widgets, ToggleFlipsOnClick) {
  GameObject& o = widget("activarColores", {0, 0}, {300, 80});
  auto& toggle = o.addComponent<Toggle>();
  std::vector<bool> seen;
  toggle.onValueChanged.push_back([&](bool v) { seen.push_back(v); });
  frames(2);
  click(centerOf(o));
  click(centerOf(o));
  // A new toggle starts off, so the first click reports true and the second false, once each. The
  // extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST_F(Widgets, AFieldHiddenWhileTypingKeepsTheTextAndFreesTheKeyboard) {
  GameObject& o = widget("NombreJugador", {0, 0}, {500, 90});
  auto& field = o.addComponent<TextInput>();
  frames(2);
  click(centerOf(o));
  typeText("Ana");
  frames(2);
  // The field disappears in the middle of an edit, without Return. What was typed must already be
  // in the text, and the keyboard must not stay with a field nobody can see.
  o.setActive(false);
  frames(3);
  EXPECT_FALSE(app->ui().wantsKeyboard());
  EXPECT_EQ(field.text, "Ana");
  key(SDLK_w, true);
  frames(2);
  EXPECT_TRUE(engine.service<Input>()->state().key("w")) << "the keys reach the game again";
}

// A browser page edits text fields in an input of its own (a phone's keyboard): the widgets list
// the fields a tap reaches (shown, interactable, not under a panel) and a tap no longer starts
// their own edit.
TEST_F(Widgets, PageTextEntryListsTheFieldsATapReachesAndLeavesTheTapToThePage) {
  GameObject& nombre = widget("NombreJugador", {0, 200}, {300, 80});
  nombre.addComponent<TextInput>().characterLimit = 16;
  // This field is in view but not interactable, so a tap does not reach it and it must be missing
  // from the list.
  widget("Codigo", {0, 0}, {300, 80}).addComponent<TextInput>().interactable = false;
  widget("Tapado", {0, -200}, {300, 80}).addComponent<TextInput>();
  // Same centre as the field before it and larger, 400x120 over 300x80. It is created later and so
  // lies on top, hiding the field completely.
  widget("Panel", {0, -200}, {400, 120}).addComponent<Image>();
  app->ui().setPageTextEntry(true);
  frames(2);
  auto fields = app->ui().textFieldsOnTop();
  // This stops the test when the count is wrong, because the lines below read the first entry.
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(&fields[0].field->gameObject(), &nombre);
  EXPECT_TRUE(fields[0].rect.contains(centerOf(nombre)));
  EXPECT_GT(fields[0].textPixels, 0);
  click(centerOf(nombre));
  // In this mode the tap is left to the page, so the same click that starts an edit in the typing
  // tests must not take the keyboard.
  EXPECT_FALSE(app->ui().wantsKeyboard());
  nombre.setActive(false);
  frames(2);
  // The list follows the scene: once its object is inactive, the last reachable field drops out
  // too.
  EXPECT_TRUE(app->ui().textFieldsOnTop().empty());
  app->ui().setPageTextEntry(false);
}

}  // namespace
}  // namespace tw
