#pragma once
// Drawing the live scene: meshes with shared materials, the sky, sprites (clouds) and the
// widgets of engine/ui, with OpenGL 3.3 core or OpenGL ES 3.0 (WebGL 2) through one code path:
// only calls and shaders both accept, the shaders' version line the one difference. The
// components are plain data and work headless; the Renderer and UiRenderer systems need a
// current GL context and are simply not added when the game runs without a window.
//
// World axes are left-handed like the scene files: +X right, +Y up, +Z forward. A camera looks
// along its own +Z with its +X to the right of the screen, so a camera looking along -X shows
// +Z on the right and +Y up.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/placement.h"

namespace tw {

// ---------------------------------------------------------------------------------------------
// Components

// Draws a mesh with shared materials. Track pieces of one kind share a material, so colouring
// or fading the material changes them all.
class MeshRenderer final : public ComponentOf<MeshRenderer, Component> {
 public:
  static constexpr std::string_view kTypeName = "MeshRenderer";
  // "box" (1x1x1), "sphere" (diameter 1), "cylinder" (height 2, diameter 1), "quad" (1x1,
  // facing -Z) or the asset path of a Wavefront .obj mesh.
  std::string mesh = "box";
  std::vector<Material*> materials;  // one per sub-mesh; the last one serves any further
  bool enabled = true;
  bool overrideColor = false;  // draw in `color` instead of the material colour
  Color color{1, 1, 1, 1};

  Material* material() const { return materials.empty() ? nullptr : materials.front(); }
  void setMaterial(Material* m);  // replaces the first material
  void describe(Fields& f) override;
};

// A view into the scene. Active cameras draw in rising `depth` order.
class Camera final : public ComponentOf<Camera, Component> {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
  std::string clearFlags = "sky";  // "sky" (gradient), "color" (backgroundColor), "depth"
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // Top, horizon and bottom of the sky gradient; empty takes the sky of assets/render/look.json.
  std::vector<Color> skyColors;
  bool enabled = true;

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // Where a world point lands on a screen of `screenPx` pixels: x, y from the bottom-left
  // corner, z the distance in front of the camera (negative behind it).
  Vec3 worldToScreen(Vec3 world, Vec2 screenPx) const;
  void describe(Fields& f) override;
};

// The sun: shines along its object's forward (+Z). Without one the look file's sun is used.
class Light final : public ComponentOf<Light, Component> {
 public:
  static constexpr std::string_view kTypeName = "Light";
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1;
  bool enabled = true;
  void describe(Fields& f) override;
};

// A picture on a quad: camera-facing (billboard) or lying in its object's XY plane. Drawn after
// all solid geometry, farthest first. Size is the picture's pixels / pixelsPerUnit, times the
// object's scale. An empty sprite, or one that cannot be read, shows a soft built-in cloud.
class SpriteRenderer final : public ComponentOf<SpriteRenderer, Component> {
 public:
  static constexpr std::string_view kTypeName = "SpriteRenderer";
  std::string sprite;       // asset path of a PNG
  Color color{1, 1, 1, 1};  // tint, alpha included
  bool billboard = true;
  float pixelsPerUnit = 100;
  bool enabled = true;
  void describe(Fields& f) override;
};

// Registers MeshRenderer, Camera, Light and SpriteRenderer with the component registry.
void registerRender(Engine& engine);

// ---------------------------------------------------------------------------------------------
// Systems (need a current OpenGL 3.3 core or ES 3.0 context)

struct RenderOptions {
  std::filesystem::path assets;  // the assets folder: render/ shaders and look, textures, meshes
};

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
};

// Draws every active camera's view of the live scene into the current framebuffer.
class Renderer : public System {
 public:
  // Compiles the shaders and builds the shared meshes once. Throws std::runtime_error with a
  // readable reason when the shaders or the look file cannot be loaded.
  Renderer(Engine& engine, RenderOptions options);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void setFramebufferSize(int widthPx, int heightPx);
  // Works out the frame and, unless drawing is left to the window (setDrawOnRender(false)),
  // draws it.
  void onRender(Engine& engine) override;
  void setDrawOnRender(bool draw);
  // Where between the last two steps the next picture is drawn: 0 the step before the last, 1
  // (the default) the last. What moved between them (the ball, the track, the camera) is drawn
  // that far along, so a display faster than the steps or out of time with them shows smooth
  // motion. A jump (a restart, a checkpoint) is never drawn half-way.
  void setStepBlend(float blend);
  float stepBlend() const;
  // The frame worked out last differs from the one drawn last (or nothing was drawn yet).
  bool pictureChanged() const;
  void draw();  // draws the frame worked out last
  const RenderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------------
// Measuring text

// How a text sits in a widget's rectangle as the widget layer draws it: wrapped at the spaces to
// the rectangle's width, the lines centred on its height. A text that does not fit at its own
// size is drawn at the largest size that does, down to `smallestFontScale` of it (look file);
// below that it is drawn at the smallest and does not fit.
struct TextFit {
  float pixels = 0;  // the font size it is drawn at
  int lines = 0;
  Vec2 size{0};         // the widest line; the first line's top to the last one's bottom
  bool shrunk = false;  // drawn smaller than its own size
  bool fits = true;     // no word split or wider than the rectangle, no taller than it
};

// Where the lines of `fit` are drawn in `box` aligned "left", "center" or "right": the widest
// line's extent across, the first line's top to the last one's bottom, centred on the box.
ScreenRect textRect(const TextFit& fit, ScreenRect box, std::string_view align);

// The widget layer's fonts on the CPU alone, with no window or GL: texts measured here are
// measured as they are drawn.
class TextMeasure {
 public:
  explicit TextMeasure(const RenderOptions& options);  // throws like the renderers on a bad look file
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  // The look's font files were read (not ImGui's built-in stand-in).
  bool fontsFound() const;
  // A label in its rectangle; `scale` is screen units per reference pixel (1 on a 1280x720 screen),
  // `fontSize` the reference size it is drawn at (labelFontSize; 0: its own).
  TextFit label(const Label& label, ScreenRect rect, float scale = 1, float fontSize = 0) const;
  // An option of a dropdown as the closed box shows it.
  TextFit dropdownOption(std::string_view option, ScreenRect box) const;
  // A text field's text or placeholder: one line that is never wrapped, cut at the frame.
  TextFit textField(std::string_view text, ScreenRect field) const;
  // The characters of a UTF-8 text that either font has no glyph for (drawn as "?"), in order,
  // each once; empty when the whole text shows.
  std::u32string missingGlyphs(std::string_view text) const;
  // Where the widget layer's short notice (UiRenderer::showNotice) with `text` sits on a screen
  // of `screenPx`, and the look's text of a notice by key and language ("copied", "es").
  ScreenRect notice(std::string_view text, const ScreenShape& screen) const;
  std::string noticeText(std::string_view key, std::string_view language) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

enum class UiKey { Tab, Left, Right, Up, Down, Home, End, Delete, Backspace, Enter, Escape, A, C, V, X, Count };

// Draws the widgets of engine/ui with Dear ImGui and lets the pointer and keyboard use them.
// The window backend hands over input as it arrives; it is replayed one button change per
// frame, so a press and release inside one frame still read as a click.
class UiRenderer : public System {
 public:
  UiRenderer(Engine& engine, RenderOptions options);
  ~UiRenderer() override;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Window size in the pointer's units and in framebuffer pixels (they differ on HiDPI), and the
  // screen's points and safe-area insets in window units.
  void setScreen(Vec2 windowSize, Vec2 framebufferPx);
  void setScreenShape(const ScreenShape& inWindowUnits);
  void pointerMove(Vec2 windowPos);
  void pointerButton(bool down);
  void wheel(float steps);
  void key(UiKey k, bool down);
  void modifiers(bool ctrl, bool shift);
  void text(std::string_view utf8);
  void setClipboard(std::function<std::string()> get, std::function<void(const std::string&)> set);

  // Where an option of the open dropdown list is (window units); empty when that dropdown is
  // not open or the option is scrolled out of view.
  std::optional<ScreenRect> dropdownOptionRect(const Dropdown& dropdown, int option) const;

  bool wantsKeyboard() const;  // a text field is being edited
  // Text fields edited by the page's own input (a browser's, which opens a phone's keyboard): a
  // tap on a field no longer starts the widgets' own edit, and the page lays its input over the
  // field it finds under the tap among these: the fields shown and not covered, where they are
  // (window units), and the size of their text.
  void setPageTextEntry(bool on);
  struct TextFieldPlace {
    Handle<TextInput> field;
    ScreenRect rect;
    float textPixels = 0;
  };
  std::vector<TextFieldPlace> textFieldsOnTop() const;
  bool pointerOnWidget() const;  // the pointer is over something that takes it
  // A short message at the bottom of the screen ("Copied to the clipboard").
  void showNotice(std::string text, float seconds = 2.5f);
  // The text of a notice by key ("copied") in a language ("es", "en"; others fall back to
  // English), from the look file.
  std::string noticeText(std::string_view key, std::string_view language) const;

  // Lays out the widgets and takes input; draws them too unless that is left to the window.
  void onRender(Engine& engine) override;
  void setDrawOnRender(bool draw);
  bool pictureChanged() const;  // the widgets would look different from the last drawn frame
  void draw();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------------
// Reading back the frame

// The current context's version as GL names it: "4.5 (Core Profile) Mesa ..." on desktop GL,
// "OpenGL ES 3.0 ..." on ES (a browser's WebGL 2 included).
std::string graphicsVersion();

// The current framebuffer's pixels, RGBA, top row first.
std::vector<std::uint8_t> readFramebuffer(int widthPx, int heightPx);
// Writes the current framebuffer to a PNG file the right way up. False with `error` set when the
// file cannot be written.
bool saveFramebufferPng(const std::filesystem::path& path, int widthPx, int heightPx, std::string* error = nullptr);

}  // namespace tw
