// The page tests' view of the running game (see test_hooks.h).
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "apps/tiltway-web/test_hooks.h"
#include "engine/render/render.h"
#include "engine/replay/replay.h"
#include "engine/ui/ui.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/reproducir_vuelta.h"
#include "game/common/repeticion.h"
#include "game/game.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"

namespace tiltway::web {
namespace {

// The autopilot watching the match on screen: each frame it works out the reading it would
// give, into hands of its own that nothing reads but the tests.
class PilotoObservador : public tw::System {
 public:
  explicit PilotoObservador(tw::GameRuntime& rt) : rt_(rt) {}

  void onInput(tw::Engine& e) override {
    Partida* mp = buscarPartida(e).get();
    const bool jugando = mp && mp->enCurso() && mp->bola() && mp->pistaEnJuego() &&
                         mp->pistaEnJuego()->childCount() > 0 &&
                         !(mp->panelDerrota() && mp->panelDerrota()->activeSelf());
    if (!jugando) {
      seguida_ = nullptr;
      lectura_ = {0, 0};
      return;
    }
    if (mp->bola() != seguida_) {
      seguida_ = mp->bola();
      piloto_ = std::make_unique<Autopiloto>(e, manos_,
                                             mandosDePartida(*mp, EsquemaControl::Inclinacion, rt_.input().state()));
      piloto_->seguir(*mp->pistaEnJuego(), mp->pistaEnJuego()->child(0), *seguida_, e.time().time);
    }
    piloto_->paso();
    lectura_ = piloto_->ultimaInclinacion();
  }

  tw::Vec2 lectura() const { return lectura_; }

 private:
  tw::GameRuntime& rt_;
  tw::ScriptedInput manos_;
  std::unique_ptr<Autopiloto> piloto_;
  tw::GameObject* seguida_ = nullptr;
  tw::Vec2 lectura_{0};
};

// The running page as a script's target, for reading only: its scene is already up and the
// browser runs its frames.
class PaginaLeida : public tw::ScriptTarget {
 public:
  explicit PaginaLeida(tw::GameRuntime& rt) : rt_(rt) {}
  tw::GameRuntime& runtime() override { return rt_; }
  bool startScene(std::string&) override { return true; }
  void runFrame() override {}
  float frameSeconds() const override { return 1 / 60.f; }
  bool screenshot(const std::filesystem::path&, std::string& error) override {
    error = "no screenshots from the page";
    return false;
  }

 private:
  tw::GameRuntime& rt_;
};

tw::GameRuntime* juego = nullptr;
std::unique_ptr<PilotoObservador> piloto;

}  // namespace

void installTestHooks(tw::GameRuntime& runtime) { juego = &runtime; }

}  // namespace tiltway::web

using tiltway::web::juego;

extern "C" {

// The value the game reads for `key` ("" for a key it does not know).
EMSCRIPTEN_KEEPALIVE const char* tiltway_setting(const char* key) {
  static std::string text;
  const auto& game = juego->options().game;
  text = game ? game->readSetting(juego->store(), key).value_or("") : "";
  return text.c_str();
}

// Writes a whole-number setting and saves it (the page writes the save through to the browser).
EMSCRIPTEN_KEEPALIVE int tiltway_set_int(const char* key, int value) {
  juego->store().setInt(key, value);
  return juego->store().save() ? 1 : 0;
}

// Writes a text setting and saves it.
EMSCRIPTEN_KEEPALIVE int tiltway_set_text(const char* key, const char* value) {
  juego->store().setText(key, value);
  return juego->store().save() ? 1 : 0;
}

// Saves the game as a player's back after the first start (the next load opens the main menu).
EMSCRIPTEN_KEEPALIVE int tiltway_returning_player() {
  tiltway::primerInicioHecho(juego->store());
  return juego->store().save() ? 1 : 0;
}

// Where the widget of that name sits on a page of cssWidth x cssHeight: four floats (left, top,
// right, bottom in CSS pixels), all 0 while it is not shown (inactive, or a menu shrunk away).
// The page's points and safe-area insets are the game's own.
EMSCRIPTEN_KEEPALIVE const float* tiltway_widget_rect(const char* name, float cssWidth, float cssHeight) {
  static float r[4];
  r[0] = r[1] = r[2] = r[3] = 0;
  if (tw::GameObject* o = juego->engine().scene().find(name))
    if (auto rect = tw::widgetScreenRect(*o, juego->input().state().screen().inUnits({cssWidth, cssHeight}))) {
      r[0] = rect->min.x;
      r[1] = rect->min.y;
      r[2] = rect->max.x;
      r[3] = rect->max.y;
    }
  return r;
}

// What the script command `print WHAT` prints (the text after "WHAT = "), e.g.
// "field ContainerMenuPartidas TiempoFloat" or "active menuRecompesaDiaria"; the message when
// WHAT names nothing.
EMSCRIPTEN_KEEPALIVE const char* tiltway_print(const char* what) {
  static std::string text;
  static tiltway::web::PaginaLeida pagina(*juego);
  std::ostringstream out, err;
  tw::ScriptRunner runner(pagina, out, err);
  const std::string pedido(what);
  if (runner.runLine("print " + pedido) != 0) {
    text = err.str();
  } else {
    text = out.str();
    const std::string prefix = pedido + " = ";
    if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
    while (!text.empty() && text.back() == '\n') text.pop_back();
  }
  return text.c_str();
}

// Every control shown on a page of cssWidth x cssHeight (buttons, toggles, sliders, dropdowns,
// text fields that are active and not shrunk away), one a line: its path, then left, top, right
// and bottom in CSS pixels, separated by tabs.
EMSCRIPTEN_KEEPALIVE const char* tiltway_controls(float cssWidth, float cssHeight) {
  static std::string text;
  text.clear();
  const tw::ScreenShape page = juego->input().state().screen().inUnits({cssWidth, cssHeight});
  std::function<void(const tw::GameObject&)> visit = [&](const tw::GameObject& o) {
    const bool control = o.getComponent<tw::Button>() || o.getComponent<tw::Toggle>() || o.getComponent<tw::Slider>() ||
                         o.getComponent<tw::Dropdown>() || o.getComponent<tw::TextInput>();
    if (control)
      if (auto r = tw::widgetScreenRect(o, page)) {
        std::ostringstream line;
        line << o.path() << '\t' << r->min.x << '\t' << r->min.y << '\t' << r->max.x << '\t' << r->max.y << '\n';
        text += line.str();
      }
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(o.child(i));
  };
  for (auto& root : juego->engine().scene().roots())
    if (root->activeSelf()) visit(*root);
  return text.c_str();
}

// Starts the watching autopilot; from then on tiltway_autopilot_reading() follows the match.
EMSCRIPTEN_KEEPALIVE void tiltway_autopilot_watch() {
  if (tiltway::web::piloto) return;
  tiltway::web::piloto = std::make_unique<tiltway::web::PilotoObservador>(*juego);
  juego->engine().addSystem(*tiltway::web::piloto);
}

// The accelerometer reading the autopilot would give now, in the game's units and screen
// axes (g; x right, y top, z out of the screen's back): three floats.
EMSCRIPTEN_KEEPALIVE const float* tiltway_autopilot_reading() {
  static float xyz[3];
  const tw::Vec2 a = tiltway::web::piloto ? tiltway::web::piloto->lectura() : tw::Vec2{0};
  xyz[0] = a.x;
  xyz[1] = a.y;
  xyz[2] = -std::sqrt(std::max(0.f, 1 - a.x * a.x - a.y * a.y));
  return xyz;
}

// The best run of a campaign track the page keeps in its data folder, the file's bytes as hex
// ("" when there is none).
EMSCRIPTEN_KEEPALIVE const char* tiltway_best_run(int track) {
  static std::string text;
  text.clear();
  std::ifstream in(tiltway::archivoMejorVuelta(juego->engine(), track), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const char digits[] = "0123456789abcdef";
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text.c_str();
}

// Plays a replay file's bytes back in a game of its own with no window, as `tiltway --replay
// FILE --headless` does on the desktop, and says what that prints ("replay: track N, S.SSS s")
// or why the replay does not play.
// With `trace` 1, the state after each step follows, one line a step, as `--replay-trace` writes it.
EMSCRIPTEN_KEEPALIVE const char* tiltway_play_replay(const unsigned char* bytes, int length, int trace) {
  static std::string text;
  std::string why;
  const auto replay = tw::decodeReplay({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)}, why);
  if (!replay) return (text = "the replay cannot be played: " + why).c_str();
  tiltway::TrazaDePasos steps;
  const auto r =
      tiltway::reproducirVuelta(tiltway::opcionesDelJuego(juego->options().assets), *replay, trace ? &steps : nullptr);
  if (r.terminada) {
    char line[64];
    std::snprintf(line, sizeof line, "replay: track %d, %.3f s", r.pista, static_cast<double>(r.tiempo));
    text = line;
  } else {
    text = "the replay does not finish: " + r.motivo;
  }
  for (const auto& step : steps) text += "\n" + step;
  return text.c_str();
}

}  // extern "C"
