// The game's text fields edited in the page's own input (see detail/web_text_entry.h).
#include "engine/platform/detail/web_text_entry.h"

#include <emscripten.h>

#include <cstdio>

#include "engine/ui/ui.h"

namespace tw::platform {
namespace {

// clang-format off
// JavaScript inside: clang-format would split its operators (=== into == =).
// clang-format off
EM_JS(void, pageTextEntryStart, (void* owner), { Module.tiltwayText.start(owner); });
EM_JS(void, pageTextEntryStop, (), { Module.tiltwayText.stop(); });
EM_JS(void, pageTextFieldsBegin, (), { Module.tiltwayText.fields = []; });
// A field: its rectangle and text size as fractions of the window, its limit (0: none), 1 for
// digit keys, its text and placeholder.
EM_JS(void, pageTextField, (float left, float top, float right, float bottom, float pixels, int limit, int numeric,
                            const char* text, const char* placeholder), {
  Module.tiltwayText.fields.push({left: left, top: top, right: right, bottom: bottom, pixels: pixels, limit: limit,
                                  numeric: numeric !== 0, text: UTF8ToString(text), placeholder: UTF8ToString(placeholder)});
});
// The fields are told; `editing` is where the edited one is among them (-1: it is gone).
EM_JS(void, pageTextFieldsEnd, (int editing), { Module.tiltwayText.told(editing); });
// clang-format on
// clang-format on

}  // namespace

WebTextEntry::WebTextEntry(UiRenderer& ui) : ui_(ui) {
  ui_.setPageTextEntry(true);
  pageTextEntryStart(this);
}

WebTextEntry::~WebTextEntry() {
  pageTextEntryStop();
  ui_.setPageTextEntry(false);
}

void WebTextEntry::publish(Vec2 window) {
  std::vector<UiRenderer::TextFieldPlace> fields = ui_.textFieldsOnTop();
  int editing = -1;
  std::string told;
  char numbers[96];
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    if (f.field == editing_.get()) editing = static_cast<int>(i);
    std::snprintf(numbers, sizeof numbers, "%.1f %.1f %.1f %.1f %.1f %d|", f.rect.min.x, f.rect.min.y, f.rect.max.x,
                  f.rect.max.y, f.textPixels, f.field->characterLimit);
    told += numbers + f.field->keyboard + '|' + f.field->text + '|' + f.field->placeholder + '\n';
  }
  told += std::to_string(editing) + ' ' + std::to_string(window.x) + ' ' + std::to_string(window.y);
  // A field closed or covered while the player typed: what was typed is kept.
  if (editing_ && editing < 0) finish(editing_->text);
  if (told == told_) return;
  told_ = std::move(told);
  fields_ = std::move(fields);
  pageTextFieldsBegin();
  for (const auto& f : fields_)
    pageTextField(f.rect.min.x / window.x, f.rect.min.y / window.y, f.rect.max.x / window.x, f.rect.max.y / window.y,
                  f.textPixels / window.y, f.field->characterLimit, f.field->keyboard == "numeric" ? 1 : 0,
                  f.field->text.c_str(), f.field->placeholder.c_str());
  pageTextFieldsEnd(editing);
}

void WebTextEntry::onPage(Event event, int index, const std::string& text) {
  switch (event) {
    case Event::Began:
      if (editing_) finish(editing_->text);
      if (index < 0 || index >= static_cast<int>(fields_.size()) || !fields_[static_cast<std::size_t>(index)].field)
        return;
      editing_ = fields_[static_cast<std::size_t>(index)].field;
      before_ = editing_->text;
      told_.clear();  // the page hears where the edited field is
      break;
    case Event::Typed:
      // What is typed shows in the field at once; its handlers hear of it when the edit ends.
      if (editing_) editing_->text = text;
      break;
    case Event::Finished:
      if (editing_) finish(text);
      break;
  }
}

void WebTextEntry::finish(const std::string& text) {
  Handle<TextInput> field = editing_;
  editing_.reset();
  told_.clear();
  if (!field) return;
  field->text = before_;
  field->setText(text);  // the limit, then the change and end-of-edit handlers, as a finished edit
}

}  // namespace tw::platform

extern "C" {
// The page's input calls this (web_text_entry.js): `owner` is the entry it was started with.
EMSCRIPTEN_KEEPALIVE void tiltway_text_entry(void* owner, int event, int index, const char* text) {
  static_cast<tw::platform::WebTextEntry*>(owner)->onPage(static_cast<tw::platform::WebTextEntry::Event>(event), index,
                                                          text ? text : "");
}
}
