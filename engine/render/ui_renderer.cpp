// The widget layer: every frame it has engine/ui place the widget objects and route the pointer
// to them, draws them with ImGui and then runs what the player did: clicks, toggles, slider
// drags, dropdown choices and finished text edits.
#include <algorithm>
#include <cmath>
#include <deque>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "engine/render/detail/gl.h"
#include "engine/render/detail/look.h"
#include "engine/render/detail/picture_hash.h"
#include "engine/render/detail/ui_draw.h"
#include "engine/render/render.h"
#include "engine/ui/placement.h"
#include "engine/ui/ui.h"

namespace tw {

using namespace render;

namespace {

// One piece of input waiting for its frame. Only the fields that go with `kind` are filled in; the
// others keep their defaults and are not read.
struct UiEvent {
  enum class Kind { Move, Button, Wheel, Key, Modifiers, Text };
  explicit UiEvent(Kind k) : kind(k) {}
  Kind kind;
  Vec2 position{0};
  bool down = false;
  float wheel = 0;
  UiKey key = UiKey::Tab;
  bool ctrl = false, shift = false;
  std::string text;
};

}  // namespace

// Input calls only add to `queue`; frame() replays it, places the widgets, routes the pointer,
// draws, and last of all runs `actions`, so callbacks don't change the scene while `placed` is
// being walked. ImGui's current context is global, so the constructor, frame() and draw() switch
// to `context` and then put back the one that was current before.
struct UiRenderer::Impl {
  Engine& engine;
  Look look;
  TextureCache textures;
  ImGuiContext* context = nullptr;
  ImFont* bold = nullptr;
  ImFont* regular = nullptr;

  // Kept at 1 or more by setScreen, because frame() divides by `window`.
  Vec2 window{1280, 720}, framebuffer{1280, 720};
  ScreenShape shape;  // the window's, in window units
  std::deque<UiEvent> queue;
  ui::PointerFrame pointer;
  bool keysDown[static_cast<int>(UiKey::Count)] = {};
  std::function<std::string()> clipboardGet;
  std::function<void(const std::string&)> clipboardSet;
  // Owns the text whose pointer ImGui is given on paste, and serves as the clipboard when no
  // getter is set.
  std::string clipboardHeld;

  // Refilled by each frame() and kept until the next, so questions asked between frames, such as
  // textFieldsOnTop, are answered from the last picture.
  std::vector<ui::PlacedWidget> placed;
  ui::WidgetPointer widgetPointer;
  TextEdit edit;
  Handle<TextInput> editing;  // the field `edit` belongs to
  bool pageTextEntry = false;
  std::string notice;
  float noticeLeft = 0, noticeLength = 0;
  std::vector<std::function<void()>> actions;  // run once drawing is done
  bool drawOnRender = true;
  // The last picture built and the last one drawn; pictureChanged() compares the two.
  std::uint64_t pictureHash = 0, drawnHash = 0;
  bool drawnOnce = false;
  GLuint fontTexture = 0;  // the glyphs, when this layer uploaded them itself

  Impl(Engine& e, const RenderOptions& o)
      : engine(e),
        look(loadLook(o.assets / "render/look.json")),
        textures(
            o.assets, [&e](const std::string& s) { e.log().line(s); }, false) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = true;
    // ImGui looks keys up through this map; using the UiKey number as the index lets applyInput
    // copy `keysDown` across one to one.
    for (int k = 0; k < static_cast<int>(UiKey::Count); ++k) io.KeyMap[imguiKeyOf(static_cast<UiKey>(k))] = k;
    io.UserData = this;
    io.GetClipboardTextFn = [](void* self) -> const char* {
      auto* impl = static_cast<Impl*>(self);
      impl->clipboardHeld = impl->clipboardGet ? impl->clipboardGet() : impl->clipboardHeld;
      return impl->clipboardHeld.c_str();
    };
    io.SetClipboardTextFn = [](void* self, const char* text) {
      auto* impl = static_cast<Impl*>(self);
      impl->clipboardHeld = text;
      if (impl->clipboardSet) impl->clipboardSet(text);
    };
    io.ClipboardUserData = this;
    Fonts fonts = loadFonts(*io.Fonts, look.widgets, engine.log());
    bold = fonts.bold;
    regular = fonts.regular;
    ImGui::GetStyle().AntiAliasedFill = true;
    ImGui::GetStyle().AntiAliasedLines = true;
    ImGui_ImplOpenGL3_Init(render::glslVersionLine());
    // The glyphs go to the GPU now; the CPU copy of the atlas and the font files it was built
    // from (1.4 MiB) are let go, as nothing builds it again.
    fontTexture = createWidgetDeviceObjects(io);
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
    if (previous) ImGui::SetCurrentContext(previous);
  }

  ~Impl() {
    // The backend shuts down in the current context and needs it alive, so the context is made
    // current first and destroyed last. The GL context must still be there for the textures to be
    // deleted.
    ImGui::SetCurrentContext(context);
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context);
  }

  static ImGuiKey imguiKeyOf(UiKey k) {
    switch (k) {
      case UiKey::Tab:
        return ImGuiKey_Tab;
      case UiKey::Left:
        return ImGuiKey_LeftArrow;
      case UiKey::Right:
        return ImGuiKey_RightArrow;
      case UiKey::Up:
        return ImGuiKey_UpArrow;
      case UiKey::Down:
        return ImGuiKey_DownArrow;
      case UiKey::Home:
        return ImGuiKey_Home;
      case UiKey::End:
        return ImGuiKey_End;
      case UiKey::Delete:
        return ImGuiKey_Delete;
      case UiKey::Backspace:
        return ImGuiKey_Backspace;
      case UiKey::Enter:
        return ImGuiKey_Enter;
      case UiKey::Escape:
        return ImGuiKey_Escape;
      case UiKey::A:
        return ImGuiKey_A;
      case UiKey::C:
        return ImGuiKey_C;
      case UiKey::V:
        return ImGuiKey_V;
      case UiKey::X:
        return ImGuiKey_X;
      case UiKey::Count:
        break;
    }
    return ImGuiKey_Tab;
  }

  // Replays queued input up to the first change of a button or key after one has already
  // changed this frame: each press and each release gets a frame of its own.
  void applyInput(ImGuiIO& io) {
    pointer.pressed = pointer.released = false;
    pointer.wheel = 0;
    bool changed = false;
    while (!queue.empty()) {
      UiEvent& e = queue.front();
      // A repeat of the state already held is no change, so key repeats don't use up frames.
      bool changes = (e.kind == UiEvent::Kind::Button && e.down != pointer.down) ||
                     (e.kind == UiEvent::Kind::Key && e.down != keysDown[static_cast<int>(e.key)]);
      // The event stays at the front of the queue for the next frame. With Ctrl down, A down, A up
      // and Ctrl up queued, the first frame sees Ctrl+A and the second both releases; replayed at
      // once they would cancel out, and ImGui would see nothing pressed.
      if (changes && changed) break;
      changed = changed || changes;
      switch (e.kind) {
        case UiEvent::Kind::Move:
          pointer.position = e.position;
          break;
        case UiEvent::Kind::Button:
          if (e.down != pointer.down) (e.down ? pointer.pressed : pointer.released) = true;
          pointer.down = e.down;
          break;
        case UiEvent::Kind::Wheel:
          pointer.wheel += e.wheel;
          break;
        case UiEvent::Kind::Key:
          keysDown[static_cast<int>(e.key)] = e.down;
          break;
        case UiEvent::Kind::Modifiers:
          io.KeyCtrl = e.ctrl;
          io.KeyShift = e.shift;
          break;
        case UiEvent::Kind::Text:
          io.AddInputCharactersUTF8(e.text.c_str());
          break;
      }
      queue.pop_front();
    }
    io.MousePos = ImVec2(pointer.position.x, pointer.position.y);
    io.MouseDown[0] = pointer.down;
    io.MouseWheel = pointer.wheel;
    for (int k = 0; k < static_cast<int>(UiKey::Count); ++k) io.KeysDown[k] = keysDown[k];
  }

  void drawWidgets(GameObject* control) {
    Painter paint{ImGui::GetWindowDrawList(), look.widgets, bold, regular, textures};
    const auto& open = widgetPointer.open();
    const auto& dragging = widgetPointer.dragging();
    for (const ui::PlacedWidget& w : placed) {
      GameObject& o = *w.object;
      PointerOn on;
      auto* button = o.getComponent<Button>();
      on.hovered = &o == control || (button && button->focused);
      // A press shows only on the widget where it began, and only while that widget still counts
      // as hovered. A slider being dragged, next, is held wherever the pointer goes.
      on.held = on.hovered && pointer.down && widgetPointer.pressedOn() == &o;
      if (dragging && &dragging->gameObject() == &o) on.held = true;
      auto* image = o.getComponent<Image>();
      if (auto* b = o.getComponent<Button>())
        drawButton(paint, *b, image, w.rect, w.scale, on);
      else if (image && image->enabled)
        drawImage(paint, *image, w.rect, w.scale);
      if (auto* t = o.getComponent<Toggle>()) drawToggle(paint, *t, w.rect, w.scale, on);
      if (auto* s = o.getComponent<Slider>()) drawSlider(paint, *s, w.rect, on);
      if (auto* d = o.getComponent<Dropdown>()) drawDropdownBox(paint, *d, w.rect, w.scale, on, open == d);
      if (auto* in = o.getComponent<TextInput>()) {
        // editText changes `edit`, so the state before the call is needed to see that this field
        // has just begun an edit.
        bool wasEditing = edit.active;
        // The field takes the pointer only when no list is open and the page isn't handling text
        // entry. Finished text is handed on with a handle and a copy, since the field may be gone
        // by the time the action runs.
        if (auto text = editText(paint, *in, w.rect, w.scale, on.hovered && !open && !pageTextEntry, edit))
          actions.push_back([h = Handle<TextInput>(in), t = *text] {
            if (h) h->setText(t);
          });
        if (edit.active && !wasEditing) editing = in;
      }
      if (auto* l = o.getComponent<Label>(); l && l->enabled)
        drawText(paint, bold, l->text, w.fontSize * w.scale, l->color, w.rect, l->align, w.scale);
    }
  }

  // A field switched off or scaled away while the player typed: what was typed is kept.
  void finishLostEdit() {
    // ImGui lets go of an active item that is no longer submitted, and editText, which would have
    // returned the text, was not called for it. An edit still marked active while ImGui has no
    // active item is such a case.
    if (!edit.active || ImGui::IsAnyItemActive()) return;
    edit.active = false;
    if (editing && editing->text != edit.buffer)
      actions.push_back([h = editing, t = edit.buffer] {
        if (h) h->setText(t);
      });
    editing.reset();
  }

  void drawOnTop() {
    Painter paint{ImGui::GetForegroundDrawList(), look.widgets, bold, regular, textures};
    if (const auto& open = widgetPointer.open())
      if (const ui::PlacedWidget* box = ui::placedOf(placed, &open->gameObject())) {
        // The same geometry draws the list and finds the row under the pointer, so the highlight
        // matches. It needs the dropdown's own box, so a dropdown that wasn't placed this frame
        // shows no list.
        const auto g = widgetPointer.listGeometry(*open, box->rect, shape);
        drawDropdownList(paint, *open, g.rect, g.rowHeight, widgetPointer.listFirstRow(),
                         widgetPointer.listRowAt(g, pointer.position, *open), box->scale);
      }
    if (noticeLeft > 0) {
      // Opaque until the last 0.3 seconds, then fading in step with the time left: 0.15 seconds
      // give half.
      float alpha = std::clamp(noticeLeft / 0.3f, 0.f, 1.f);
      const NoticeBox box = placeNotice(bold, notice, shape);
      const ScreenRect& r = box.rect;
      const float px = box.pixels;
      Color bg = look.widgets.noticeBackground;
      bg.a *= alpha;
      paint.list->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), imColor(bg), r.size().y * 0.5f);
      Color fg = look.widgets.noticeText;
      fg.a *= alpha;
      drawText(paint, bold, notice, px, fg, r, "center", 0);
    }
  }

  // How far the widget still is from its resting place. Without a trigger that has a known
  // animation still running it is zero, and the widget stays put.
  Vec2 slideOf(const GameObject& o) const {
    auto* a = o.getComponent<Animator>();
    if (!a || a->lastTriggerTime < 0) return Vec2(0);
    auto it = look.widgets.animations.find(a->lastTrigger);
    if (it == look.widgets.animations.end() || it->second.seconds <= 0) return Vec2(0);
    float k = static_cast<float>((engine.time().realTime - a->lastTriggerTime) / it->second.seconds);
    if (k < 0 || k >= 1) return Vec2(0);
    // Half way through the time 0.125 of the distance is left: with `from` at (0, 1) and a height
    // of 100, the widget is 12.5 away.
    float rest = std::pow(1 - k, 3.f);  // eases out
    auto* r = o.getComponent<RectLayout>();
    Vec2 size = r ? Vec2(r->size) : Vec2(0);
    return it->second.from * size * rest;
  }

  // Frames that would draw the same geometry with the same commands give the same hash. Textures
  // count by their id, so new pixels under an old id don't show up here.
  static std::uint64_t hashOf(const ImDrawData& data) {
    render::PictureHash h;
    h.add(data.DisplaySize);
    h.add(data.FramebufferScale);
    for (int i = 0; i < data.CmdListsCount; ++i) {
      const ImDrawList& list = *data.CmdLists[i];
      h.bytes(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
      h.bytes(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        h.add(cmd.ClipRect);
        h.add(cmd.TextureId);
        h.add(cmd.ElemCount);
        h.add(cmd.IdxOffset);
        h.add(cmd.VtxOffset);
      }
    }
    return h.value();
  }

  // Draws what the last frame() built. ImGui keeps that data until its next NewFrame, so this may
  // run later than the frame or more than once.
  void draw() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (previous && previous != context) ImGui::SetCurrentContext(previous);
    drawnHash = pictureHash;
    drawnOnce = true;
  }

  void frame() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(window.x, window.y);
    // A 1280 wide window with a 2560 wide framebuffer gives 2: layout stays in window units while
    // drawing uses every pixel.
    io.DisplayFramebufferScale = ImVec2(framebuffer.x / window.x, framebuffer.y / window.y);
    // ImGui asserts that time moves on, so a frame in which none has passed is given 0.0001
    // seconds.
    io.DeltaTime = std::max(engine.time().unscaledDeltaTime, 1e-4f);
    noticeLeft -= engine.time().unscaledDeltaTime;
    // Must come before NewFrame, which works out clicks and key presses from the state in `io`.
    applyInput(io);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    // Placing comes before routing, so the pointer is tested against where the widgets are in this
    // frame, slides included.
    ui::placeWidgets(
        engine.scene(), shape, [this](const GameObject& o) { return slideOf(o); }, placed);
    GameObject* control = widgetPointer.route(placed, pointer, shape, actions);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##widgets", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    drawWidgets(control);
    ImGui::End();
    finishLostEdit();
    ImGui::PopStyleVar(2);
    drawOnTop();
    ImGui::Render();
    // Taken before draw(), which records this hash as the drawn one.
    pictureHash = hashOf(*ImGui::GetDrawData());
    if (drawOnRender) draw();

    // Emptied before the first action runs: what is added meanwhile waits for the next frame
    // instead of growing the vector under the loop. The clear() is there because a moved-from
    // vector has no promised contents.
    auto pending = std::move(actions);
    actions.clear();
    for (auto& a : pending) a();
    if (previous && previous != context) ImGui::SetCurrentContext(previous);
  }
};

UiRenderer::UiRenderer(Engine& engine, RenderOptions options) : impl_(std::make_unique<Impl>(engine, options)) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::setScreen(Vec2 windowSize, Vec2 framebufferPx) {
  impl_->window = glm::max(windowSize, Vec2(1));
  impl_->framebuffer = glm::max(framebufferPx, Vec2(1));
  impl_->shape.size = impl_->window;
}

// `size` is replaced by the window's, and setScreen does the same, so the two calls may come in
// either order.
void UiRenderer::setScreenShape(const ScreenShape& inWindowUnits) {
  impl_->shape = inWindowUnits;
  impl_->shape.size = impl_->window;
}

void UiRenderer::pointerMove(Vec2 windowPos) {
  UiEvent e(UiEvent::Kind::Move);
  e.position = windowPos;
  impl_->queue.push_back(e);
}
void UiRenderer::pointerButton(bool down) {
  UiEvent e(UiEvent::Kind::Button);
  e.down = down;
  impl_->queue.push_back(e);
}
void UiRenderer::wheel(float steps) {
  UiEvent e(UiEvent::Kind::Wheel);
  e.wheel = steps;
  impl_->queue.push_back(e);
}
void UiRenderer::key(UiKey k, bool down) {
  UiEvent e(UiEvent::Kind::Key);
  e.key = k;
  e.down = down;
  impl_->queue.push_back(e);
}
void UiRenderer::modifiers(bool ctrl, bool shift) {
  UiEvent e(UiEvent::Kind::Modifiers);
  e.ctrl = ctrl;
  e.shift = shift;
  impl_->queue.push_back(e);
}
void UiRenderer::text(std::string_view utf8) {
  UiEvent e(UiEvent::Kind::Text);
  // Copied, as the view's characters need only last for the call while the event waits for its
  // frame.
  e.text = std::string(utf8);
  impl_->queue.push_back(e);
}
void UiRenderer::setClipboard(std::function<std::string()> get, std::function<void(const std::string&)> set) {
  impl_->clipboardGet = std::move(get);
  impl_->clipboardSet = std::move(set);
}

std::optional<ScreenRect> UiRenderer::dropdownOptionRect(const Dropdown& dropdown, int option) const {
  return impl_->widgetPointer.optionRect(impl_->placed, dropdown, option, impl_->shape);
}

bool UiRenderer::wantsKeyboard() const { return impl_->edit.active; }

// While on, fields don't take the pointer; one already being edited stays usable until its edit
// ends.
void UiRenderer::setPageTextEntry(bool on) { impl_->pageTextEntry = on; }

std::vector<UiRenderer::TextFieldPlace> UiRenderer::textFieldsOnTop() const {
  std::vector<TextFieldPlace> fields;
  if (impl_->widgetPointer.open()) return fields;  // an open list takes the next tap
  for (const ui::PlacedWidget& w : impl_->placed) {
    auto* in = w.object->getComponent<TextInput>();
    if (!in || !in->interactable || w.rect.size().x < 1 || w.rect.size().y < 1) continue;
    // Only the centre is tested: a field whose middle lies under another control is left out, one
    // covered just at its edge is not.
    if (ui::controlAtOrAbove(ui::topmostAt(impl_->placed, w.rect.center())) != w.object) continue;
    fields.push_back({Handle<TextInput>(in), w.rect, textFieldText(w.rect).pixels});
  }
  return fields;
}
bool UiRenderer::pointerOnWidget() const { return impl_->widgetPointer.onWidget(); }

void UiRenderer::showNotice(std::string text, float seconds) {
  impl_->notice = std::move(text);
  // A new notice replaces the one on show and starts its time afresh.
  impl_->noticeLeft = impl_->noticeLength = seconds;
}

std::string UiRenderer::noticeText(std::string_view key, std::string_view language) const {
  return render::noticeIn(impl_->look.widgets, key, language);
}

void UiRenderer::onRender(Engine&) { impl_->frame(); }
void UiRenderer::setDrawOnRender(bool draw) { impl_->drawOnRender = draw; }
// The first picture counts as changed whatever its hash. With drawing on render switched off, a
// caller can ask this after a frame and call draw() only when it is needed.
bool UiRenderer::pictureChanged() const { return !impl_->drawnOnce || impl_->pictureHash != impl_->drawnHash; }
void UiRenderer::draw() { impl_->draw(); }

}  // namespace tw
