// Reads assets/render/look.json. Colours are written "#rrggbb" or "#rrggbbaa".
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/render/detail/look.h"

namespace tw::render {
namespace {

using nlohmann::json;

// Turns the JSON look file into plain structs and answers lookups in them. loadLook() reads the
// file in one pass and throws on a missing key, a wrong type or a malformed colour, so its caller
// gets a filled Look or an exception. Colours pass through color(), which gives parseColor() the
// key so that its message can name it. Once loaded, sky() and noticeIn() fall back to other
// entries rather than fail.
Color parseColor(const json& j, std::string_view what) {
  std::string s = j.get<std::string>();
  auto bad = [&] {
    return std::runtime_error("colour '" + s + "' of " + std::string(what) + " is not #rrggbb or #rrggbbaa");
  };
  if (s.size() != 7 && s.size() != 9) throw bad();
  if (s[0] != '#') throw bad();
  float c[4] = {1, 1, 1, 1};
  // Seven characters give i = 0, 1, 2 and leave alpha at 1; nine give a fourth pass that reads
  // alpha.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    std::size_t used = 0;
    int v = std::stoi(s.substr(1 + i * 2, 2), &used, 16);
    // stoi stops at the first character that is not a hex digit: "1g" yields 1 with `used` at 1,
    // and is refused here.
    if (used != 2) throw bad();
    c[i] = static_cast<float>(v) / 255.f;
  }
  return {c[0], c[1], c[2], c[3]};
}

Color color(const json& parent, const char* key) { return parseColor(parent.at(key), key); }

}  // namespace

// Tries the asked name, then "day", then the first sky there is. The last step needs a non-empty
// map, which loadLook() ensures.
const Sky& SceneLook::sky(std::string_view name) const {
  auto it = skies.find(name);
  if (it == skies.end()) it = skies.find("day");
  if (it == skies.end()) it = skies.begin();
  return it->second;
}

Look loadLook(const std::filesystem::path& file) {
  std::ifstream in(file);
  // Thrown outside the try block, because this message already carries the path.
  if (!in) throw std::runtime_error("cannot read " + file.string());
  Look look;
  try {
    json j = json::parse(in);
    SceneLook& s = look.scene;
    for (auto& [name, sky] : j.at("skies").items())
      s.skies[name] = Sky{color(sky, "top"), color(sky, "horizon"), color(sky, "bottom")};
    // sky() dereferences begin() as its last resort, so an empty set must not get through.
    if (s.skies.empty()) throw std::runtime_error("no skies");
    const json& sun = j.at("sun");
    auto euler = sun.at("euler").get<std::vector<float>>();
    // Checked before indexing, since the JSON array may have any length.
    if (euler.size() != 3) throw std::runtime_error("sun euler needs 3 angles");
    s.sunEuler = {euler[0], euler[1], euler[2]};
    s.sunColor = color(sun, "color");
    s.sunIntensity = sun.at("intensity").get<float>();
    s.ambientSky = color(j.at("ambient"), "sky");
    s.ambientGround = color(j.at("ambient"), "ground");
    s.rimStrength = j.at("rimStrength").get<float>();
    s.specularStrength = j.at("specularStrength").get<float>();
    s.fogDensity = j.at("fogDensity").get<float>();
    s.revealGlow = color(j.at("reveal"), "glow");
    s.revealLength = j.at("reveal").at("length").get<float>();
    // Unlike the keys read with at(), this one may be missing and then becomes an empty string.
    s.revealProperty = j.at("reveal").value("property", std::string());

    const json& w = j.at("widgets");
    WidgetLook& u = look.widgets;
    u.fontRegular = w.at("fontRegular").get<std::string>();
    u.fontBold = w.at("fontBold").get<std::string>();
    u.fontBakePixels = w.at("fontBakePixels").get<float>();
    u.smallestFontScale = w.at("smallestFontScale").get<float>();
    u.textShadow = color(w, "textShadow");
    u.textShadowOffset = w.at("textShadowOffset").get<float>();
    u.hoverLighten = w.at("hoverLighten").get<float>();
    u.pressDarken = w.at("pressDarken").get<float>();
    u.disabledAlpha = w.at("disabledAlpha").get<float>();
    u.inputBackground = color(w, "inputBackground");
    u.inputText = color(w, "inputText");
    u.inputPlaceholder = color(w, "inputPlaceholder");
    u.inputBorder = color(w, "inputBorder");
    u.dropdownBackground = color(w, "dropdownBackground");
    u.dropdownText = color(w, "dropdownText");
    u.dropdownHighlight = color(w, "dropdownHighlight");
    u.sliderTrack = color(w, "sliderTrack");
    u.sliderFill = color(w, "sliderFill");
    u.sliderHandle = color(w, "sliderHandle");
    u.toggleOff = color(w, "toggleOff");
    u.toggleOn = color(w, "toggleOn");
    u.toggleKnob = color(w, "toggleKnob");
    u.noticeBackground = color(w, "noticeBackground");
    u.noticeText = color(w, "noticeText");
    for (auto& [trigger, a] : w.at("animations").items()) {
      auto from = a.at("from").get<std::vector<float>>();
      if (from.size() != 2) throw std::runtime_error("animation " + trigger + ": 'from' needs 2 numbers");
      u.animations[trigger] = {{from[0], from[1]}, a.at("seconds").get<float>()};
    }
    for (auto& [key, byLanguage] : w.at("notices").items())
      for (auto& [language, text] : byLanguage.items()) u.notices[key][language] = text.get<std::string>();
  } catch (const std::exception& e) {
    // Parse errors, missing keys and the checks above all end here and leave as a runtime_error
    // that starts with the file's path.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  return look;
}

// Falls back from the asked language to English, then to the key itself: "copied" asked for in a
// language without an entry gives the English text, and an unknown key comes back unchanged.
std::string noticeIn(const WidgetLook& look, std::string_view key, std::string_view language) {
  auto it = look.notices.find(key);
  if (it == look.notices.end()) return std::string(key);
  auto t = it->second.find(language);
  if (t == it->second.end()) t = it->second.find("en");
  return t == it->second.end() ? std::string(key) : t->second;
}

}  // namespace tw::render
