#pragma once
// Internal to the web build's platform: the game's text fields edited in a real input of the
// page (web_text_entry.js), the only kind of element a phone's browser opens its keyboard for.
// Each frame the fields a tap reaches are told to the page; the page lays its input over the
// field under a tap, in the tap's own event handler (so the browser lets the keyboard open),
// and sends back what is typed at once and the finished text on Enter or when the input is left.

#include <string>
#include <vector>

#include "engine/render/render.h"

namespace tw::platform {

class WebTextEntry {
 public:
  explicit WebTextEntry(UiRenderer& ui);
  ~WebTextEntry();
  WebTextEntry(const WebTextEntry&) = delete;
  WebTextEntry& operator=(const WebTextEntry&) = delete;

  // After each frame: the fields a tap reaches now, on a window of `window` units.
  void publish(Vec2 window);
  // What the page's input did: began editing the `index`th field told, typed, finished.
  enum class Event { Began = 0, Typed = 1, Finished = 2 };
  void onPage(Event event, int index, const std::string& text);

 private:
  void finish(const std::string& text);

  UiRenderer& ui_;
  std::vector<UiRenderer::TextFieldPlace> fields_;  // as last told to the page
  std::string told_;                                // what was told, to tell only changes
  Handle<TextInput> editing_;
  std::string before_;  // the field's text when the edit began
};

}  // namespace tw::platform
