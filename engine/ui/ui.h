#pragma once
// Retained widgets as components of scene objects, so that activation and scale tweens apply to
// them like to anything else. The model lives here and works headless; drawing is done by the
// UI renderer of the window backend, which reads these components every frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace tw {

// Where a widget sits on screen. Anchor and pivot are fractions of the parent rectangle and of
// the widget's own size (0,0 bottom-left .. 1,1 top-right); offset and size in reference
// pixels of a 1280x720 landscape screen (scaled to the real screen's safe area by placement.h;
// the game is played in landscape).
struct Placement {
  Vec3 anchor{0.5f, 0.5f, 0};
  Vec3 pivot{0.5f, 0.5f, 0};
  Vec3 offset{0, 0, 0};
  Vec3 size{200, 80, 0};
  // The parent's whole rectangle, moved by `offset` (anchor, pivot and size unused): a screen's
  // holder that follows the real screen's edges, so its corner controls sit in the corners.
  bool fill = false;
  void describePlacement(Fields& f);
};

class RectLayout final : public ComponentOf<RectLayout, Component>, public Placement {
 public:
  static constexpr std::string_view kTypeName = "RectLayout";
  // Drawing layer: an object of a higher layer, with everything under it, is drawn above every
  // object of a lower one (and the pointer reaches it first), wherever it sits in the scene.
  // Notices that may open over any screen take a layer above 0; children keep their parent's
  // layer unless they name a higher one. The same on every screen.
  int layer = 0;
  void describe(Fields& f) override;
};

// Where the widget sits on a phone's screen instead (ScreenShape::isPhone), a whole placement
// of its own: a screen whose controls do not fit at a thumb's size as they stand on a desktop
// gets its phone layout beside the desktop one. `fontSize` (reference pixels, 0: its own)
// changes the size of the object's label.
class PhoneLayout final : public ComponentOf<PhoneLayout, Component>, public Placement {
 public:
  static constexpr std::string_view kTypeName = "PhoneLayout";
  float fontSize = 0;
  void describe(Fields& f) override;
};

// A flat coloured (optionally textured, rounded) panel or picture. `fillAmount` 0..1 crops it
// horizontally from the left (refill bars and icons).
class Image final : public ComponentOf<Image, Component> {
 public:
  static constexpr std::string_view kTypeName = "Image";
  Color color{1, 1, 1, 1};
  std::string sprite;  // asset path, empty for a plain panel
  float fillAmount = 1;
  float rounding = 12;  // corner radius in reference pixels
  bool enabled = true;
  void describe(Fields& f) override;
};

class Label final : public ComponentOf<Label, Component> {
 public:
  static constexpr std::string_view kTypeName = "Label";
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 36;           // reference pixels
  std::string align = "center";  // left | center | right
  bool enabled = true;
  void describe(Fields& f) override;
};

// A list of click handlers: each has an id so it can be removed again.
class ClickHandlers {
 public:
  using Fn = std::function<void()>;
  int add(Fn fn);
  void remove(int id);
  void removeAll() { handlers_.clear(); }
  void setOnly(Fn fn) {
    removeAll();
    add(std::move(fn));
  }  // the one handler from now on
  void fire() const;
  std::size_t count() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Fn>> handlers_;
  int next_ = 1;
};

class Button final : public ComponentOf<Button, Component> {
 public:
  static constexpr std::string_view kTypeName = "Button";
  Button() = default;
  Button(const Button& o)
      : ComponentOf(o), interactable(o.interactable), color(o.color), onClickTarget(o.onClickTarget) {}
  bool interactable = true;
  bool focused = false;  // chosen with a gamepad: drawn as if the pointer were on it
  Color color{0.2f, 0.5f, 0.9f, 1};
  ClickHandlers onClick;
  // What every press also does, before the click handlers (the click sound): kept apart, so a
  // behaviour that rewires onClick never silences the press.
  ClickHandlers onPress;
  // Set in the scene file: "Object.operation" names an operation run on click (as if wired).
  std::vector<std::string> onClickTarget;
  // A click as the player makes it: ignored when not interactable or not active in hierarchy.
  bool click();
  void describe(Fields& f) override;
  void onAttach() override;
};

class Dropdown final : public ComponentOf<Dropdown, Component> {
 public:
  static constexpr std::string_view kTypeName = "Dropdown";
  Dropdown() = default;
  Dropdown(const Dropdown& o) : ComponentOf(o), options(o.options), value(o.value), interactable(o.interactable) {}
  std::vector<std::string> options;
  int value = 0;
  bool interactable = true;
  std::vector<std::function<void(int)>> onValueChanged;
  void setValue(int v);  // fires the handlers when it changes
  void setValueWithoutNotify(int v) { value = v; }
  void describe(Fields& f) override;
};

class TextInput final : public ComponentOf<TextInput, Component> {
 public:
  static constexpr std::string_view kTypeName = "TextInput";
  TextInput() = default;
  TextInput(const TextInput& o)
      : ComponentOf(o),
        text(o.text),
        placeholder(o.placeholder),
        characterLimit(o.characterLimit),
        keyboard(o.keyboard),
        interactable(o.interactable) {}
  std::string text;  // UTF-8
  std::string placeholder;
  int characterLimit = 0;         // 0: no limit (counted in characters, not bytes)
  std::string keyboard = "text";  // "numeric": a phone shows its digit keys for the field
  bool interactable = true;
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  void setText(const std::string& t);  // typing: applies the limit, fires change then end-edit
  void describe(Fields& f) override;
};

class Slider final : public ComponentOf<Slider, Component> {
 public:
  static constexpr std::string_view kTypeName = "Slider";
  Slider() = default;
  Slider(const Slider& o)
      : ComponentOf(o),
        minValue(o.minValue),
        maxValue(o.maxValue),
        value(o.value),
        wholeNumbers(o.wholeNumbers),
        interactable(o.interactable) {}
  float minValue = 0, maxValue = 1, value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;
  void setValue(float v);  // clamps (and rounds for whole numbers), fires on change
  void describe(Fields& f) override;
};

class Toggle final : public ComponentOf<Toggle, Component> {
 public:
  static constexpr std::string_view kTypeName = "Toggle";
  Toggle() = default;
  Toggle(const Toggle& o) : ComponentOf(o), isOn(o.isOn), interactable(o.interactable) {}
  bool isOn = false;
  bool interactable = true;
  std::vector<std::function<void(bool)>> onValueChanged;
  ClickHandlers onPress;  // what every press also does (the click sound), as on a button
  void setIsOn(bool v);   // from code: no press
  // A press as the player makes it: flips the toggle and runs onPress; ignored when not
  // interactable or not active in hierarchy.
  bool press();
  void describe(Fields& f) override;
};

// Named triggers that drive a small animation (icons sliding, panels bouncing). The model keeps
// the fired triggers; the renderer plays the matching animation from the scene file.
class Animator : public ComponentOf<Animator, Component> {
 public:
  static constexpr std::string_view kTypeName = "Animator";
  std::vector<std::string> fired;  // every trigger fired, oldest first
  std::string lastTrigger;
  double lastTriggerTime = -1;  // real time of the last trigger
  void setTrigger(const std::string& name);
  void describe(Fields& f) override;
};

// Registers every widget type with the engine's component registry.
void registerWidgets(Engine& engine);

}  // namespace tw
