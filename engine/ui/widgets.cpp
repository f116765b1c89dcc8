/*
 * Carries out the widgets' state changes and lists their fields for the scene file. The player's
 * presses come in through Button::click and Toggle::press, which refuse a widget that is not
 * interactable or not active; the value setters make no such check. A setter stores the new value
 * first, then calls a copy of its handler list, so a handler sees the new state and may rewire the
 * widget while it runs. Button clicks go on from handlers to the targets named in the scene, which
 * are looked up at that moment.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/ui/ui.h"

namespace tw {

void Placement::describePlacement(Fields& f) {
  f.field("anchor", anchor);
  f.field("pivot", pivot);
  f.field("offset", offset);
  f.field("size", size);
  f.field("fill", fill);
}

void RectLayout::describe(Fields& f) {
  describePlacement(f);
  f.field("layer", layer);
}

void PhoneLayout::describe(Fields& f) {
  describePlacement(f);
  f.field("fontSize", fontSize);
}

void Image::describe(Fields& f) {
  f.field("color", color);
  f.field("sprite", sprite);
  f.field("fillAmount", fillAmount);
  f.field("rounding", rounding);
  f.field("enabled", enabled);
}

void Label::describe(Fields& f) {
  f.field("text", text);
  f.field("color", color);
  f.field("fontSize", fontSize);
  f.field("align", align);
  f.field("enabled", enabled);
}

// Ids count up from 1 and are not reused, even after removeAll, so removing with an old id cannot
// hit a newer handler.
int ClickHandlers::add(Fn fn) {
  handlers_.emplace_back(next_, std::move(fn));
  return next_++;
}

void ClickHandlers::remove(int id) {
  std::erase_if(handlers_, [&](auto& h) { return h.first == id; });
}

void ClickHandlers::fire() const {
  // A handler may rewire the button; run the list as it was when the click happened.
  auto copy = handlers_;
  for (auto& [id, fn] : copy) fn();
}

// Runs "Object.operation" targets from the scene file by name.
static void runTarget(Engine& engine, const std::string& target) {
  // The last dot splits the target, so an object name may hold dots: "Menu.Panel.show" runs "show"
  // on "Menu.Panel".
  auto dot = target.rfind('.');
  if (dot == std::string::npos) {
    engine.log().line("button target without operation: " + target);
    return;
  }
  GameObject* obj = engine.scene().find(target.substr(0, dot));
  std::string op = target.substr(dot + 1);
  if (!obj) {
    engine.log().line("button target object not found: " + target);
    return;
  }
  // The first component that accepts the operation ends the search, so component order decides
  // between two that share a name.
  for (auto& c : obj->components())
    if (c->runOperation(op)) return;
  engine.log().line("button target operation not found: " + target);
}

void Button::onAttach() {}

bool Button::click() {
  if (!interactable || !hasOwner() || !gameObject().activeInHierarchy()) return false;
  Engine& e = engine();
  // Copied before any handler runs, as a handler may change the list.
  auto targets = onClickTarget;
  onPress.fire();
  onClick.fire();
  for (auto& t : targets) runTarget(e, t);
  return true;
}

void Button::describe(Fields& f) {
  f.field("interactable", interactable);
  f.field("color", color);
  // The scene's "onClick" field fills the named targets; handlers added in code are not part of
  // it.
  f.field("onClick", onClickTarget);
  f.operation("click", [this] { click(); });
}

void Dropdown::setValue(int v) {
  // With three options, 7 becomes 2. While the list is empty the value is kept as given.
  if (!options.empty()) v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value) return;
  value = v;
  auto handlers = onValueChanged;
  for (auto& h : handlers) h(value);
}

void Dropdown::describe(Fields& f) {
  f.field("options", options);
  f.field("value", value);
  f.field("interactable", interactable);
}

// Length in characters of UTF-8 text, and the byte offset after `n` characters.
static std::size_t utf8Cut(const std::string& s, std::size_t n) {
  std::size_t chars = 0, i = 0;
  while (i < s.size()) {
    if (chars == n) return i;
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the character's length. For "añb" cut after 2 characters, "a" takes 1
    // byte and "ñ" 2, so the offset is 3.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  // A character broken off at the end would step past the text, hence the min.
  return std::min(i, s.size());
}

void TextInput::setText(const std::string& t) {
  std::string v = characterLimit > 0 ? t.substr(0, utf8Cut(t, static_cast<std::size_t>(characterLimit))) : t;
  bool changed = v != text;
  text = std::move(v);
  if (changed) {
    auto h = onValueChanged;
    for (auto& fn : h) fn(text);
  }
  // End-edit fires even when the text stayed the same.
  auto e = onEndEdit;
  for (auto& fn : e) fn(text);
}

void TextInput::describe(Fields& f) {
  f.field("text", text);
  f.field("placeholder", placeholder);
  f.field("characterLimit", characterLimit);
  f.field("keyboard", keyboard);
  f.field("interactable", interactable);
}

void Slider::setValue(float v) {
  // Ordering the limits keeps std::clamp valid for a slider whose minValue is above its maxValue.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // Compared after rounding, so dragging from 3.2 to 3.4 on a whole-number slider fires nothing.
  if (v == value) return;
  value = v;
  auto h = onValueChanged;
  for (auto& fn : h) fn(value);
}

void Slider::describe(Fields& f) {
  f.field("minValue", minValue);
  f.field("maxValue", maxValue);
  f.field("value", value);
  f.field("wholeNumbers", wholeNumbers);
  f.field("interactable", interactable);
}

// Setting the state it already has fires nothing, which also stops handlers that set each other
// from looping.
void Toggle::setIsOn(bool v) {
  if (v == isOn) return;
  isOn = v;
  auto h = onValueChanged;
  for (auto& fn : h) fn(isOn);
}

bool Toggle::press() {
  if (!interactable || !hasOwner() || !gameObject().activeInHierarchy()) return false;
  // Flipped first: the sound switch turned on clicks, turned off it is already silent.
  setIsOn(!isOn);
  onPress.fire();
  return true;
}

void Toggle::describe(Fields& f) {
  f.field("isOn", isOn);
  f.field("interactable", interactable);
}

void Animator::setTrigger(const std::string& name) {
  fired.push_back(name);
  lastTrigger = name;
  // Without an owner there is no engine to ask for the time, so 0 is stored.
  lastTriggerTime = hasOwner() ? engine().time().realTime : 0;
}

void Animator::describe(Fields& f) {
  f.field("lastTrigger", lastTrigger);
  f.operation("setTrigger", [this](OperationArgs a) {
    if (!a.empty()) setTrigger(a[0]);
  });
}

// Scene files can only name component types the registry knows, so a new widget type needs its
// line here.
void registerWidgets(Engine& e) {
  auto& r = e.components();
  r.add<RectLayout>();
  r.add<PhoneLayout>();
  r.add<Image>();
  r.add<Label>();
  r.add<Button>();
  r.add<Dropdown>();
  r.add<TextInput>();
  r.add<Slider>();
  r.add<Toggle>();
  r.add<Animator>();
}

}  // namespace tw
