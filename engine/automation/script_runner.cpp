/*
 * Runs a test script against a game, one command per line. A line is split into words, its first
 * word is looked up in a table of rows, and the row's member of State does the work on the
 * target's runtime. The scene starts late, at the first command that needs it, so that device and
 * settings commands can come first. Failures are thrown as Stop from any depth and caught in
 * runLine or run, which write the message and hand back the exit code. State lives as long as the
 * runner, so the log and sound marks carry over from line to line.
 */
#include <cerrno>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/automation/automation.h"
#include "engine/automation/script_values.h"
#include "engine/core/fields.h"
#include "engine/platform/ads.h"
#include "engine/platform/headless.h"
#include "engine/platform/services.h"
#include "engine/ui/placement.h"
#include "engine/ui/ui.h"

namespace tw {

using script::findField;
using script::findObject;
using script::sameValue;
using script::splitWords;
using script::unquote;

namespace {

// A failure that ends the script with an exit code and a message.
struct Stop {
  // 1 when the game did not behave as the script asked (a failed `expect`, a refused `click`), 2
  // when the script or its set-up could not be carried out.
  int code;
  std::string message;
};

[[noreturn]] void bad(const std::string& msg) { throw Stop{2, msg}; }

float toFloat(const std::string& s) {
  char* end = nullptr;
  // The whole word must be used up: `1.5x` stops at the x and is refused, where strtof alone would
  // give 1.5.
  float v = std::strtof(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size()) bad("'" + s + "' is not a number");
  return v;
}

// A number too large for its type would silently become the largest one (a run that never ends).
long long toInt(const std::string& s) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look too large.
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || end != s.c_str() + s.size()) bad("'" + s + "' is not a whole number");
  if (errno == ERANGE) bad("'" + s + "' is too large");
  return v;
}

// The number of frames that `seconds` of real time take; refused when it cannot be counted.
long long framesFor(const std::string& s, float frameSeconds) {
  // The division gives a fraction that is rounded to the nearest frame: half a second at 1/60 s
  // comes out a hair under 30, because 1/60 is not exact in a float, and still gives 30 frames.
  // The limit lies just below the largest long long, past which llround has no defined result; the
  // finite check catches `inf` and `nan`, which strtof accepts.
  const double n = static_cast<double>(toFloat(s)) / static_cast<double>(frameSeconds);
  if (!std::isfinite(n) || std::fabs(n) >= 9.2e18) bad("'" + s + "' seconds is too long a run");
  return std::llround(n);
}

// The text after the first `n` words of a line.
std::string restAfter(const std::string& line, std::size_t n) {
  // Works on the raw line, so blanks inside the text survive, which joining the split words would
  // lose. Exactly one blank is dropped after the counted words: two blanks after the name in `type
  // Box  hi` leave one in front of `hi`. A line with no more text gives an empty string.
  std::size_t i = 0;
  for (std::size_t w = 0; w < n; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  if (i < line.size()) ++i;  // one separating blank
  return i < line.size() ? line.substr(i) : "";
}

template <class T>
T& widget(GameObject& o, const char* what) {
  // Refers to the component inside the object, so the result is good only while that component
  // exists. Its absence ends the script with code 2.
  if (auto* w = o.getComponent<T>()) return *w;
  bad(o.name() + " has no " + what);
}

}  // namespace

// Everything the commands share. The target and both streams are held by reference and must
// outlive the runner.
struct ScriptRunner::State {
  ScriptTarget& target;
  std::ostream& out;
  std::ostream& err;
  bool started = false;
  // Where `print log` starts listing. show moves it on after every print or expect, whatever was
  // shown.
  std::size_t logMark = 0;
  std::size_t soundMark = 0;  // sounds already shown by `print sounds`

  Engine& engine() { return target.runtime().engine(); }
  Scene& scene() { return engine().scene(); }

  GameObject& object(const std::string& name) {
    std::string error;
    GameObject* o = findObject(scene(), name, error);
    if (!o) bad(error);
    return *o;
  }

  void ensureStarted() {
    // Safe to call before any command, since only the first successful call does anything. The
    // flag is set after the scene has loaded, so a failed start is not taken for a running game.
    if (started) return;
    std::string error;
    if (!target.startScene(error)) throw Stop{2, "the game scene did not load: " + error};
    started = true;  // the first `print log` still shows what the start-up logged (a settings file set aside)
  }

  std::string storeValue(const std::string& key) {
    auto& s = target.runtime().store();
    // The game is asked first, so it can show a key in its own way; with no answer the stored
    // value is read by its type.
    if (const auto& game = target.runtime().options().game)
      if (auto shown = game->readSetting(s, key)) return *shown;
    // A key without a known type is read as text with an empty default, so it shows as nothing and
    // is not an error.
    switch (s.typeOf(key).value_or(SettingType::Text)) {
      case SettingType::Int:
        return std::to_string(s.getInt(key, 0));
      case SettingType::Float:
        return formatFloat(s.getFloat(key, 0));
      case SettingType::Text:
        return s.getText(key, "");
    }
    return "";
  }

  // WHAT and its value as text; `used` tells how many words WHAT took.
  std::string query(const std::vector<std::string>& w, std::size_t at, std::size_t& used) {
    if (at >= w.size()) bad("print / expect need something to show");
    const std::string& what = w[at];
    // Checks the word is there before handing it out, so `print label` with no name stops with a
    // message and does not read past the end of the words.
    auto arg = [&](std::size_t i) -> const std::string& {
      if (at + i >= w.size()) bad(what + " needs a name");
      return w[at + i];
    };
    // Most kinds take a name after them, so two words is the starting point; `field` raises it to
    // three, and the kinds without a name lower it to one. show relies on this count to find where
    // the expected value begins.
    used = 2;
    if (what == "label") {
      GameObject& o = object(arg(1));
      // The input field's text counts only when the object has no Label of its own; with both, the
      // Label is shown.
      if (auto* field = o.getComponent<TextInput>(); field && !o.getComponent<Label>()) return field->text;
      return widget<Label>(o, "label or input field").text;
    }
    if (what == "store") return storeValue(arg(1));
    if (what == "active") return object(arg(1)).activeInHierarchy() ? "true" : "false";
    if (what == "scale") return formatVec3(object(arg(1)).transform().localScale());
    if (what == "pos") return formatVec3(object(arg(1)).transform().position());
    if (what == "rot") return formatVec3(object(arg(1)).transform().eulerAngles());
    if (what == "rect") {  // where the widget is on the screen (`screen`): left, top, right, bottom
      auto r = widgetScreenRect(object(arg(1)), target.runtime().input().state().screen());
      // A word and not an error, so a script can write `expect rect NAME hidden`.
      if (!r) return "hidden";
      return "(" + formatFloat(r->min.x) + ", " + formatFloat(r->min.y) + ", " + formatFloat(r->max.x) + ", " +
             formatFloat(r->max.y) + ")";
    }
    if (what == "fill") return formatFloat(widget<Image>(object(arg(1)), "image").fillAmount);
    if (what == "interactable") {
      GameObject& o = object(arg(1));
      // The first kind found in this order answers for an object that carries several.
      if (auto* b = o.getComponent<Button>()) return b->interactable ? "true" : "false";
      if (auto* d = o.getComponent<Dropdown>()) return d->interactable ? "true" : "false";
      if (auto* s = o.getComponent<Slider>()) return s->interactable ? "true" : "false";
      if (auto* t = o.getComponent<TextInput>()) return t->interactable ? "true" : "false";
      if (auto* t = o.getComponent<Toggle>()) return t->interactable ? "true" : "false";
      bad(o.name() + " has no widget that can be interactable");
    }
    if (what == "field") {
      used = 3;
      GameObject& o = object(arg(1));
      auto f = findField(o, arg(2));
      if (!f) bad("no behaviour on " + o.name() + " has a field " + arg(2));
      return fieldToText(*f->field);
    }
    used = 1;
    if (what == "timescale") return formatFloat(engine().time().timeScale);
    if (what == "hash") return script::stateHash(engine());
    // Lists the items from index `from` on: a, b, c from 1 gives `[b, c]`, and nothing left gives
    // `[]`, which a script can expect.
    auto listed = [](const std::vector<std::string>& items, std::size_t from) {
      std::string s = "[";
      for (std::size_t i = from; i < items.size(); ++i) s += (i > from ? ", " : "") + items[i];
      return s + "]";
    };
    if (what == "log") return listed(engine().log().since(logMark), 0);
    if (what == "sounds") {  // the sounds played since the last print of them
      const auto& played = target.runtime().audio().played();
      std::string s = listed(played, std::min(soundMark, played.size()));
      // Moved only when sounds are shown, unlike the log mark, so printing other values in between
      // loses no sounds.
      soundMark = played.size();
      return s;
    }
    bad("cannot show '" + what + "'");
  }

  std::string whatText(const std::vector<std::string>& w, std::size_t at, std::size_t used) {
    std::string s;
    // Rebuilds the name of the value from the words query used, so `print field Ball speed` is
    // answered with `field Ball speed = ...`.
    for (std::size_t i = at; i < at + used && i < w.size(); ++i) s += (i > at ? " " : "") + w[i];
    return s;
  }

  void frames(long long n) {
    // Asked before each frame, so a game that wants to quit is not run any further. A count of
    // zero or less runs nothing.
    for (long long i = 0; i < n && !engine().quitRequested(); ++i) target.runFrame();
  }

  // One line of a script as a command sees it: its words and the line itself (for the rest of it).
  struct Line {
    // Both members refer to what execute holds, so a Line must not be kept after the command
    // returns.
    const std::string& text;
    const std::vector<std::string>& w;
    void need(std::size_t n) const {
      // `n` leaves out the command word itself, hence the one added. Extra words are let through.
      if (w.size() < n + 1) bad(w[0] + " needs " + std::to_string(n) + " argument" + (n > 1 ? "s" : ""));
    }
  };

  ScriptedInput& input() { return target.runtime().scriptedInput(); }

  void seed(const Line& l) {
    l.need(1);
    if (started) bad("seed must come before the scene starts");
    // A negative number wraps round to a large unsigned one (-1 becomes 2^64 - 1), so it is still
    // a usable and repeatable seed.
    target.runtime().seed(static_cast<std::uint64_t>(toInt(l.w[1])));
  }
  void storeSet(const Line& l) {
    l.need(3);
    auto& store = target.runtime().store();
    const std::string& key = l.w[1];
    if (l.w[2] == "int")
      store.setInt(key, static_cast<int>(toInt(l.w[3])));
    else if (l.w[2] == "float")
      store.setFloat(key, toFloat(l.w[3]));
    else if (l.w[2] == "text")
      store.setText(key, unquote(restAfter(l.text, 3)));
    else
      bad("store-set takes int, float or text, not " + l.w[2]);
    // Reached only when the type was known and the value could be read; a bad one throws before
    // anything is saved.
    store.save();
  }
  void gyro(const Line& l) {  // a property of the device: may be set before the scene starts
    l.need(1);
    // Optionally its attitude as x y z w (the quaternion's order in text); upright otherwise.
    Quat attitude{1, 0, 0, 0};
    // Six words are the command, the flag and four numbers; with fewer, the numbers are ignored
    // and the attitude stays upright. The constructor takes w first, so `gyro 1 0.2 0.3 0 0.93`
    // passes 0.93, 0.2, 0.3, 0.
    if (l.w.size() >= 6) {
      const Quat q(toFloat(l.w[5]), toFloat(l.w[2]), toFloat(l.w[3]), toFloat(l.w[4]));
      // A quaternion of almost no length has no direction and would divide by zero, so it leaves
      // the device upright. Others are scaled to length one, which a rotation needs.
      if (glm::length(q) > 1e-6f) attitude = glm::normalize(q);
    }
    input().setGyroscope(toInt(l.w[1]) != 0, attitude);
    target.runtime().input().onInput(engine());
  }
  void screen(const Line& l) {  // the device's screen: pixels, pixels per point, safe-area insets in points
    l.need(2);
    const auto& w = l.w;
    ScreenShape shape(Vec2(toFloat(w[1]), toFloat(w[2])));
    if (shape.size.x < 1 || shape.size.y < 1) bad("screen takes a width and a height in pixels");
    // Must be known before the insets below, which are given in points and stored in pixels.
    if (w.size() > 3) shape.unitsPerPoint = toFloat(w[3]);
    if (shape.unitsPerPoint <= 0) bad("screen's pixels per point must be more than 0");
    if (w.size() > 4) {
      // Insets come as a set: one of them calls for all four. With `screen 2400 1080 3 47 0 0 21`
      // the left inset becomes 47 * 3 = 141 pixels and the bottom one 21 * 3 = 63.
      l.need(7);
      shape.insetLeft = toFloat(w[4]) * shape.unitsPerPoint;
      shape.insetTop = toFloat(w[5]) * shape.unitsPerPoint;
      shape.insetRight = toFloat(w[6]) * shape.unitsPerPoint;
      shape.insetBottom = toFloat(w[7]) * shape.unitsPerPoint;
    }
    std::string error;
    if (!target.setScreen(shape, error)) throw Stop{2, "screen: " + error};
  }
  void netTime(const Line& l) {  // what the time server answers: may be set before the scene starts
    l.need(1);
    auto& twin = target.runtime().scriptedUdp();
    if (l.w[1] == "fail") {
      twin.answerNothing();
    } else {
      // The date and the time are two words, so the rest of the line is taken whole.
      auto at = unixMillisFromLocalText(restAfter(l.text, 1));
      if (!at) bad("net-time takes DD/MM/YYYY HH:MM:SS or fail, not " + restAfter(l.text, 1));
      twin.answerTime(*at);
    }
    // From here on queries go to the scripted server, even in a runtime that was built to use the
    // real network.
    target.runtime().udpQueries().setTransport(twin);
  }
  void locale(const Line& l) {  // the device's system language: before the scene starts
    l.need(1);
    if (started) bad("locale comes before the scene starts");
    target.runtime().headlessPlatform().setLanguage(languageFromLocale(l.w[1]));
  }
  void ads(const Line& l) {  // what the ad service does from now on: may be set before the scene starts
    l.need(1);
    AdFill fill;
    // An unknown name stops the script here, so `fill` is not used before it has a value.
    if (!adFillFromName(l.w[1], fill)) bad("ads takes fill, nofill or fail-show, not " + l.w[1]);
    target.runtime().ads().setFill(fill);
  }
  void framesCommand(const Line& l) {
    l.need(1);
    frames(toInt(l.w[1]));
  }
  void seconds(const Line& l) {
    l.need(1);
    // The target says how long its frame lasts, so the same script covers the same time at another
    // frame rate.
    frames(framesFor(l.w[1], target.frameSeconds()));
  }
  // A press as a player makes it: the pointer goes down and up at the centre of the button where
  // the screen shows it, and the widget layer's routing decides what that reaches. A button off
  // the screen, or under something that takes the press first there, cannot be pressed.
  void click(const Line& l) {
    l.need(1);
    GameObject& o = object(l.w[1]);
    auto& b = widget<Button>(o, "button");
    // Always throws, so the code after each check can count on it; `shown`, for one, is not null
    // past its test. Code 1 marks a button a player could not press, while a missing object or
    // button ends with 2.
    auto refuse = [&](const std::string& why) { throw Stop{1, "click " + l.w[1] + ": " + why}; };
    if (!o.activeInHierarchy()) refuse("the button is not active, so it is not on the screen");
    const ScreenShape& screen = target.runtime().input().state().screen();
    std::vector<ui::PlacedWidget> placed;
    // Laid out afresh for this click, so the press meets the widgets where they are now and not
    // where an earlier frame had them.
    ui::placeWidgets(scene(), screen, {}, placed);
    const ui::PlacedWidget* shown = ui::placedOf(placed, &o);
    if (!shown || shown->rect.size().x <= 0 || shown->rect.size().y <= 0)
      refuse("the button is not on the screen (it or a parent is scaled to nothing)");
    const Vec2 centre = shown->rect.center();
    if (!ScreenRect{{0, 0}, screen.size}.contains(centre))
      refuse("the button's centre (" + formatFloat(centre.x) + ", " + formatFloat(centre.y) +
             ") is off the edge of the screen");
    // The topmost widget may be a part of the button, such as its caption, so the search goes up
    // from it to a control before comparing. Only when that control is another one, or there is
    // none, does the button count as covered.
    GameObject* top = ui::topmostAt(placed, centre);
    if (ui::controlAtOrAbove(top) != &o)
      refuse("the button is covered at its centre (" + formatFloat(centre.x) + ", " + formatFloat(centre.y) + ") by " +
             (top ? top->path() : std::string("nothing that takes a press")) + ", which a press reaches first");
    if (!b.interactable) refuse("the button is not interactable");
    ui::WidgetPointer pointer;
    // Routing collects the handlers and they run after both frames are done, because a handler may
    // change the scene that `placed` was made from.
    std::vector<std::function<void()>> actions;
    ui::PointerFrame frame;
    frame.position = centre;
    // Two frames make one click: the first has the pointer go down, the second lets it go at the
    // same spot. Both must pass through the same `pointer`, which links the release to the press.
    frame.down = frame.pressed = true;
    pointer.route(placed, frame, screen, actions);
    frame.down = frame.pressed = false;
    frame.released = true;
    pointer.route(placed, frame, screen, actions);
    for (auto& a : actions) a();
  }
  void type(const Line& l) {
    l.need(1);
    // Taken from the raw line and not from the split words, so the spacing inside the text is
    // kept.
    widget<TextInput>(object(l.w[1]), "text input").setText(unquote(restAfter(l.text, 2)));
  }
  void select(const Line& l) {
    l.need(2);
    widget<Dropdown>(object(l.w[1]), "dropdown").setValue(static_cast<int>(toInt(l.w[2])));
  }
  void slider(const Line& l) {
    l.need(2);
    widget<Slider>(object(l.w[1]), "slider").setValue(toFloat(l.w[2]));
  }
  void toggle(const Line& l) {
    l.need(2);
    auto& t = widget<Toggle>(object(l.w[1]), "toggle");
    // A press flips the toggle, so it is tried only when the wanted state differs from the present
    // one. If it already matches, or the press is not accepted, the state is set directly.
    const bool on = toInt(l.w[2]) != 0;
    // The player's press where one can change it; set from outside otherwise.
    if (on == t.isOn || !t.press()) t.setIsOn(on);
  }
  void accel(const Line& l) {
    l.need(3);
    input().setAcceleration({toFloat(l.w[1]), toFloat(l.w[2]), toFloat(l.w[3])});
  }
  void touch(const Line& l) {
    l.need(3);
    // Read before the phase is looked at, so `end` needs a position too.
    Vec2 p{toFloat(l.w[2]), toFloat(l.w[3])};
    if (l.w[1] == "begin")
      input().touchBegin(p);
    else if (l.w[1] == "move")
      input().touchMove(p);
    else if (l.w[1] == "end")
      input().touchEnd(p);
    else
      bad("touch takes begin, move or end, not " + l.w[1]);
  }
  void key(const Line& l) {
    l.need(2);
    if (l.w[1] == "down")
      input().keyDown(l.w[2]);
    else if (l.w[1] == "up")
      input().keyUp(l.w[2]);
    else
      bad("key takes down or up, not " + l.w[1]);
  }
  void activate(const Line& l) {
    l.need(2);
    object(l.w[1]).setActive(toInt(l.w[2]) != 0);
  }
  // `print` and `expect`: WHAT and its value; `expect` also compares with the rest of the line.
  void show(const Line& l, bool compare) {
    std::size_t used = 0;
    // The value is read before the log mark moves, since `print log` lists from the old mark. The
    // next `print log` then starts after this command.
    std::string value = query(l.w, 1, used);
    std::string what = whatText(l.w, 1, used);
    logMark = engine().log().mark();
    if (!compare) {
      out << what << " = " << value << std::endl;  // at once: a watcher may be timing the lines
      return;
    }
    // Skips the command and the words query used: in `expect field Ball speed 3` that is 1 + 3,
    // which leaves `3`.
    std::string want = unquote(restAfter(l.text, 1 + used));
    // Written before the comparison, so the output holds the real value even when the check then
    // stops the script.
    out << what << " = " << value << "\n";
    if (!sameValue(value, want)) throw Stop{1, "expected " + what + " = " + want + ", got " + value};
  }
  void print(const Line& l) { show(l, false); }
  void expect(const Line& l) { show(l, true); }
  void call(const Line& l) {
    l.need(2);
    GameObject& o = object(l.w[1]);
    // need(2) has made sure of three words, so the range is valid; it is empty when the operation
    // gets no arguments.
    std::vector<std::string> args(l.w.begin() + 3, l.w.end());
    // Behaviours are asked in turn and the first that accepts the operation ends the search, so a
    // second one with the same operation is not run.
    for (auto& c : o.components())
      if (c->runOperation(l.w[2], args)) return;
    bad("no behaviour on " + o.name() + " has an operation " + l.w[2]);
  }
  void set(const Line& l) {
    const auto& w = l.w;
    if (w.size() < 4 || w[1] != "field") bad("set needs: set field OBJECT FIELD VALUE");
    GameObject& o = object(w[2]);
    auto f = findField(o, w[3]);
    if (!f) bad("no behaviour on " + o.name() + " has a field " + w[3]);
    std::string error;
    // The value is everything after the first four words, so it may hold blanks; a missing one
    // reaches unquote as an empty text. The scene is passed along for turning the text into the
    // field's value.
    if (!fieldFromText(*f->field, unquote(restAfter(l.text, 4)), scene(), error)) bad(error);
  }
  void screenshot(const Line& l) {
    l.need(1);
    std::string error;
    // The rest of the line is the path, so it may contain blanks.
    if (!target.screenshot(restAfter(l.text, 1), error)) bad("screenshot: " + error);
  }
  // A command the game itself runs (the autopilot).
  void gameCommand(const Line& l) {
    const auto& game = target.runtime().options().game;
    // Three outcomes: no answer means the game does not know the command (or there is no game), an
    // empty answer means it worked, and other text is the reason it failed.
    const auto answer = game ? game->runCommand(engine(), l.w) : std::nullopt;
    if (!answer) bad("this game has no command '" + l.w[0] + "'");
    if (!answer->empty()) bad(l.w[0] + ": " + *answer);
  }

  int execute(const std::string& text);

  // A command of the driver and the member that runs it.
  struct Row {
    ScriptCommand command;
    // A pointer to a member of State, so execute can run a row without a branch for each command.
    void (State::*run)(const Line&);
  };
  static const std::vector<Row>& rows();
};

using When = ScriptCommand::When;

// Every command of the driver: what `--help` lists and docs/automation.md's table shows (a test
// compares them), and the member that runs it.
const std::vector<ScriptRunner::State::Row>& ScriptRunner::State::rows() {
  using S = State;
  // Built once, on the first call. The help and the runner both use these rows, so a command that
  // can run is also listed, in this order. The When value is more than help text: InScene makes
  // execute start the scene first.
  static const std::vector<Row> all = {
      {{"seed", "N", When::BeforeOnly, "fix the random seed"}, &S::seed},
      {{"store-set", "KEY int|float|text VALUE", When::Anytime, "write a saved-game key, saved at once"}, &S::storeSet},
      {{"frames", "N", When::InScene, "run N frames"}, &S::framesCommand},
      {{"seconds", "S", When::InScene, "run frames for S seconds of real time"}, &S::seconds},
      {{"click", "NAME", When::InScene,
        "press the button on NAME as a player does, at its centre on the `screen` (fails with exit 1 if it is "
        "not on the screen, covered there by what takes the press first, or not interactable)"},
       &S::click},
      {{"type", "NAME TEXT", When::InScene, "set the text of the input field NAME (rest of the line, quotes optional)"},
       &S::type},
      {{"select", "NAME INDEX", When::InScene, "choose a dropdown entry (fires its change handlers)"}, &S::select},
      {{"slider", "NAME VALUE", When::InScene,
        "move the slider NAME (kept in its range, rounded when it takes whole numbers; fires its change handlers)"},
       &S::slider},
      {{"toggle", "NAME 0|1", When::InScene,
        "flip a toggle (as the player presses it, click included, when it is on screen and interactable)"},
       &S::toggle},
      {{"accel", "X Y Z", When::InScene, "set the accelerometer vector (units of g)"}, &S::accel},
      {{"gyro", "0|1 [X Y Z W]", When::Anytime,
        "say whether the device has a gyroscope (headless: none until told), and optionally its attitude "
        "quaternion (`gyro 1 0.2 0.3 0 0.93`)"},
       &S::gyro},
      {{"net-time", "DD/MM/YYYY HH:MM:SS|fail", When::Anytime,
        "the time server answers that local date and time (`net-time 25/12/2020 11:30:00`), or the time query "
        "fails (no network: how every script starts until told otherwise)"},
       &S::netTime},
      {{"locale", "TAG", When::BeforeOnly,
        "the system language the device reports, from a locale tag (`locale en_GB`, `locale es_ES`, `locale fr`); "
        "the first start picks the game's language from it (headless runs report `es` until told; in the window "
        "the desktop's own language counts)"},
       &S::locale},
      {{"screen", "W H [P [L T R B]]", When::Anytime,
        "the device's screen (headless; a window keeps its own, set with `--window WxH --density P --safe-area "
        "L,T,R,B`): W x H pixels, P pixels a point (a CSS pixel, about 0.2 mm on a phone; 1 unless told), and "
        "the safe-area insets in points (a notch, a home bar). A screen with fewer than 500 points on its short "
        "side is a phone's, laid out for a thumb (`screen 2400 1080 3 47 0 0 21`: a 20:9 phone with a notch on "
        "the left and a home bar)"},
       &S::screen},
      {{"ads", "fill|nofill|fail-show", When::Anytime,
        "what the game's ad service does with the next requests: serve its house ads (the default), have none "
        "to give (every load fails, so ad buttons stay grey and retry), or fail to show a loaded ad. A rewarded "
        "video counts `adVideoSeconds` (5) of real time down, then its `Cerrar` button closes it: `seconds 6` "
        "then `click Cerrar` watches one whole"},
       &S::ads},
      {{"touch", "begin|move|end X Y", When::InScene, "one finger, pixels from the bottom-left corner"}, &S::touch},
      {{"key", "down|up KEY", When::InScene, "hold or release a key"}, &S::key},
      {{"activate", "NAME 0|1", When::InScene, "switch an object on or off"}, &S::activate},
      {{"call", "OBJECT OPERATION [ARGS]", When::InScene, "run a public operation of a behaviour on OBJECT"}, &S::call},
      {{"set", "field OBJECT FIELD VALUE", When::InScene, "write a field of a behaviour on OBJECT"}, &S::set},
      {{"print", "WHAT", When::InScene, "show a value as `WHAT = value`"}, &S::print},
      {{"expect", "WHAT VALUE", When::InScene, "like `print`, and stop with exit 1 when the value differs"},
       &S::expect},
      {{"screenshot", "PATH", When::InScene, "save the screen as PNG (window only)"}, &S::screenshot},
      {{"autopilot", "0|1", When::InScene,
        "the game's autopilot plays the running match (and the next ones) through the same input a player "
        "gives, restarting the track after a fall, so a script makes a real run and its replay; 0 lets go"},
       &S::gameCommand},
  };
  return all;
}

int ScriptRunner::State::execute(const std::string& text) {
  auto w = splitWords(text);
  // Blank lines and comments return before anything starts the scene, so they can stand among the
  // set-up commands.
  if (w.empty() || w[0][0] == '#') return 0;
  for (const auto& row : rows()) {
    if (w[0] != row.command.name) continue;
    // The other two kinds run without starting the scene. The BeforeOnly members check `started`
    // themselves, so `seed` after `frames` is refused there.
    if (row.command.when == When::InScene) ensureStarted();
    (this->*row.run)(Line{text, w});
    return 0;
  }
  // The scene is started even for an unknown name, so a game that cannot load reports that first.
  ensureStarted();
  bad("unknown command '" + w[0] + "'");
}

const std::vector<ScriptCommand>& ScriptRunner::commands() {
  // A copy of the public half of each row, made once; the member pointers stay private to State.
  // Being static, the list stays valid for as long as callers hold the reference.
  static const std::vector<ScriptCommand> all = [] {
    std::vector<ScriptCommand> v;
    for (const auto& row : State::rows()) v.push_back(row.command);
    return v;
  }();
  return all;
}

// The three references are given here and the other fields take their defaults. Because the
// pointer is shared, a copy of the runner would go on with the same state.
ScriptRunner::ScriptRunner(ScriptTarget& target, std::ostream& out, std::ostream& err)
    : state_(std::make_shared<State>(State{target, out, err})) {}

int ScriptRunner::runLine(const std::string& line, int lineNumber) {
  // For callers that feed lines one at a time. State is kept after a failure, so the caller
  // decides whether to go on; other exceptions than Stop pass through.
  try {
    return state_->execute(line);
  } catch (const Stop& s) {
    state_->err << "line " << lineNumber << ": " << s.message << "\n";
    return s.code;
  }
}

int ScriptRunner::run(std::istream& script, const std::string& scriptName) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    try {
      state_->execute(line);
    } catch (const Stop& s) {
      state_->err << scriptName << ":" << number << ": " << s.message << "\n    " << line << "\n";
      return s.code;
    }
    // A game that asked to quit ends the script as a success, and the lines left are not read.
    if (state_->engine().quitRequested()) return 0;
  }
  try {
    // A script that is empty or holds only set-up commands has not started the scene yet. Starting
    // it here makes a scene that does not load fail the run; otherwise the call does nothing.
    state_->ensureStarted();
  } catch (const Stop& s) {
    state_->err << scriptName << ": " << s.message << "\n";
    return s.code;
  }
  return 0;
}

}  // namespace tw
