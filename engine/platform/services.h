#pragma once
// The platform services the game asks of the device it runs on (screen sleep, system language,
// web addresses, sharing, quitting, screen size, screenshots, notices), provided as an engine
// service: engine.service<Platform>(). The app's window and the headless twin implement them.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace tw {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
std::string_view orientationName(ScreenOrientation o);  // "Portrait", "LandscapeLeft", ...

class Platform {
 public:
  virtual ~Platform() = default;
  // While on, the screen does not dim or sleep (during a match).
  virtual void setScreenAwake(bool keepAwake) = 0;
  virtual bool screenAwake() const = 0;
  // The device's language as a two-letter code ("es", "en", ...).
  virtual std::string systemLanguage() const = 0;
  // Opens a web address in the browser. False when the address is refused (only http, https
  // and mailto addresses are opened) or the browser cannot be started.
  virtual bool openUrl(const std::string& url) = 0;
  // Hands a text to the device's share sheet (on a desktop: the clipboard, with a notice).
  virtual void shareText(const std::string& text) = 0;
  // Leaves the game at the end of this frame.
  virtual void quit() = 0;
  virtual Vec2 screenSize() const = 0;  // pixels
  virtual ScreenOrientation orientation() const = 0;
  // Saves this frame as it will be shown, widgets included, as a PNG file. The file is
  // written at the end of the frame.
  virtual void captureScreenshot(const std::filesystem::path& png) = 0;
  // How many times the player has been taken away from the game so far (a phone's browser: the
  // page hidden, the phone held upright); a match pauses when it grows. 0 where nothing does.
  virtual unsigned interruptions() const { return 0; }
  // A short notice over the game for a few seconds ("Screenshot saved in ..."): the window's
  // widget layer shows it; a game without a window remembers it.
  virtual void showNotice(const std::string& text) = 0;
};

// A browser's device-motion reading (accelerationIncludingGravity: m/s^2 in the device's own
// axes, the push that holds the device up, so (0, 0, 9.8) lying flat) as the game reads the
// accelerometer: units of g, x toward the right of the screen and y toward its top, for a
// screen turned `screenAngle` degrees counter-clockwise from the device's natural orientation
// (the page's screen.orientation.angle: 0, 90, 180 or 270).
Vec3 accelerationFromDeviceMotion(Vec3 includingGravity, int screenAngle);

// "es_ES.UTF-8" -> "es"; "" for nothing usable.
std::string languageFromLocale(std::string_view locale);
// Whether openUrl would hand this address to the browser.
bool isOpenableUrl(std::string_view url);

}  // namespace tw
