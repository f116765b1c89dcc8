// tiltway in a browser page: the same game as the desktop window's, with its frames from the
// browser, touches and device motion from the page, and the saved game in the browser's
// storage (the page script fills the data folder before main() runs).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "apps/tiltway-web/test_hooks.h"
#include "engine/automation/automation.h"
#include "engine/platform/app.h"
#include "engine/store/store.h"
#include "game/game.h"

namespace {

// The page's settings over the build's (index.html's tiltwaySettings: a deployment's webURL and
// board codes), one "key\nvalue\n" pair after another. A relative webURL ("lb/") is taken from
// the page's own address: the service behind the same server as the page. A page cannot send
// UDP: the time comes over HTTP from the page's own server (its /time, or the Date header of
// its answer) unless the settings name another timeURL.
// JavaScript inside: clang-format would split its operators (=== into == =).
// clang-format off
EM_JS(char*, pageSettings, (), {
  var all = Object.assign({timeURL: "/time"}, Module.tiltwaySettings || {});
  var text = "";
  for (var key in all) {
    var value = String(all[key]);
    if ((key === "webURL" || key === "timeURL") && value) value = new URL(value, location.href).href;
    if (key.indexOf("\n") < 0 && value.indexOf("\n") < 0) text += key + "\n" + value + "\n";
  }
  var n = lengthBytesUTF8(text) + 1;
  var p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});
// clang-format on

void readPageSettings(std::map<std::string, std::string>& settings) {
  char* raw = pageSettings();
  std::istringstream in(raw);
  std::free(raw);
  std::string key, value;
  while (std::getline(in, key) && std::getline(in, value)) settings[key] = value;
}

}  // namespace

int main() {
  tw::GameRuntime::Options options = tiltway::opcionesDelJuego("/assets");  // the preloaded package
  options.dataDir = tw::defaultDataDir();
  options.realNetwork = true;
  options.settleRequests = false;  // a player's frames never wait on the network
  options.soundOutput = true;
  options.seed = tw::secureRandom64();  // a play: tracks and coin values differ each time
  readPageSettings(options.settings);
  // Both live as long as the page: main() hands its frames to the browser and never returns.
  static tw::GameRuntime runtime(std::move(options));
  runtime.engine().log().setEcho(true);

  tw::AppOptions app;
  app.assets = runtime.options().assets;
  app.uncapped = true;                 // the browser paces the frames (requestAnimationFrame)
  app.glEs = true;                     // WebGL 2
  double cssWidth = 0, cssHeight = 0;  // the canvas fills the page
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS && cssWidth > 0) {
    app.width = static_cast<int>(cssWidth);
    app.height = static_cast<int>(cssHeight);
  }
  static tw::App window(runtime.engine(), app);
  std::string error;
  if (!window.open(error)) {
    std::fprintf(stderr, "tiltway: %s\n", error.c_str());
    return 1;
  }
  // The loading screen loads the game scene while it shows its progress.
  if (!tw::SceneLoader::loadAll(runtime.engine(), runtime.options().assets, "scenes/loading.json", error)) {
    std::fprintf(stderr, "tiltway: the game scene did not load: %s\n", error.c_str());
    return 2;
  }
  tiltway::web::installTestHooks(runtime);
  return window.run();
}
