#pragma once
// Internal to engine/render: the game's look, read from assets/render/look.json so that a
// designer can change the sky, the sun, the fog or the widget colours without recompiling.

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/core.h"

namespace tw::render {

struct Sky {
  Color top, horizon, bottom;
};

struct SceneLook {
  std::map<std::string, Sky, std::less<>> skies;  // "day" is the one cameras use by default
  Vec3 sunEuler{50, -30, 0};                      // used when the scene has no Light
  Color sunColor;
  float sunIntensity = 1;
  Color ambientSky, ambientGround;
  float rimStrength = 0.3f;
  float specularStrength = 0.25f;
  float fogDensity = 0.004f;
  Color revealGlow;            // the bright edge of a track that is fading in
  float revealLength = 60;     // track length (units from the origin) the reveal front sweeps
  std::string revealProperty;  // the material float that drives the reveal; empty: none does
  const Sky& sky(std::string_view name) const;
};

struct WidgetLook {
  std::filesystem::path fontRegular, fontBold;
  float fontBakePixels = 64;    // glyphs are rasterised once at this size and scaled
  float smallestFontScale = 1;  // a text that does not fit shrinks down to this share of its size
  Color textShadow;             // drop shadow under labels, alpha 0 for none
  float textShadowOffset = 2;   // reference pixels
  float hoverLighten = 0.08f, pressDarken = 0.15f;
  float disabledAlpha = 0.45f;
  Color inputBackground, inputText, inputPlaceholder, inputBorder;
  Color dropdownBackground, dropdownText, dropdownHighlight;
  Color sliderTrack, sliderFill, sliderHandle;
  Color toggleOff, toggleOn, toggleKnob;
  Color noticeBackground, noticeText;
  // Animator triggers: the object slides in from `from` (in its own widths and heights).
  struct Slide {
    Vec2 from{0};
    float seconds = 0.25f;
  };
  std::map<std::string, Slide, std::less<>> animations;
  // Notice texts by key, then by language code.
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> notices;
};

struct Look {
  SceneLook scene;
  WidgetLook widgets;
};

// A notice's text by key in a language ("es", "en"; others fall back to English, an unknown key
// to the key itself).
std::string noticeIn(const WidgetLook& look, std::string_view key, std::string_view language);

// Throws std::runtime_error naming the file and the problem.
Look loadLook(const std::filesystem::path& file);

}  // namespace tw::render
