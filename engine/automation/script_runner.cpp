#include <cerrno>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/automation/automation.h"
#include "engine/automation/script_values.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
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
  int code;
  std::string message;
};

[[noreturn]] void bad(const std::string& msg) { throw Stop{2, msg}; }

float toFloat(const std::string& s) {
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size()) bad("'" + s + "' is not a number");
  return v;
}

// A number too large for its type would silently become the largest one (a run that never ends).
long long toInt(const std::string& s) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || end != s.c_str() + s.size()) bad("'" + s + "' is not a whole number");
  if (errno == ERANGE) bad("'" + s + "' is too large");
  return v;
}

// The number of frames that `seconds` of real time take; refused when it cannot be counted.
long long framesFor(const std::string& s, float frameSeconds) {
  const double n = static_cast<double>(toFloat(s)) / static_cast<double>(frameSeconds);
  if (!std::isfinite(n) || std::fabs(n) >= 9.2e18) bad("'" + s + "' seconds is too long a run");
  return std::llround(n);
}

// The text after the first `n` words of a line.
std::string restAfter(const std::string& line, std::size_t n) {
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
  if (auto* w = o.getComponent<T>()) return *w;
  bad(o.name() + " has no " + what);
}

}  // namespace

struct ScriptRunner::State {
  ScriptTarget& target;
  std::ostream& out;
  std::ostream& err;
  bool started = false;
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
    if (started) return;
    std::string error;
    if (!target.startScene(error)) throw Stop{2, "the game scene did not load: " + error};
    started = true;  // the first `print log` still shows what the start-up logged (a settings file set aside)
  }

  std::string storeValue(const std::string& key) {
    auto& s = target.runtime().store();
    if (const auto& game = target.runtime().options().game)
      if (auto shown = game->readSetting(s, key)) return *shown;
    switch (s.typeOf(key).value_or(SettingType::Text)) {
      case SettingType::Int: return std::to_string(s.getInt(key, 0));
      case SettingType::Float: return formatFloat(s.getFloat(key, 0));
      case SettingType::Text: return s.getText(key, "");
    }
    return "";
  }

  // WHAT and its value as text; `used` tells how many words WHAT took.
  std::string query(const std::vector<std::string>& w, std::size_t at, std::size_t& used) {
    if (at >= w.size()) bad("print / expect need something to show");
    const std::string& what = w[at];
    auto arg = [&](std::size_t i) -> const std::string& {
      if (at + i >= w.size()) bad(what + " needs a name");
      return w[at + i];
    };
    used = 2;
    if (what == "label") {
      GameObject& o = object(arg(1));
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
      if (!r) return "hidden";
      return "(" + formatFloat(r->min.x) + ", " + formatFloat(r->min.y) + ", " + formatFloat(r->max.x) + ", " +
             formatFloat(r->max.y) + ")";
    }
    if (what == "fill") return formatFloat(widget<Image>(object(arg(1)), "image").fillAmount);
    if (what == "interactable") {
      GameObject& o = object(arg(1));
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
    auto listed = [](const std::vector<std::string>& items, std::size_t from) {
      std::string s = "[";
      for (std::size_t i = from; i < items.size(); ++i) s += (i > from ? ", " : "") + items[i];
      return s + "]";
    };
    if (what == "log") return listed(engine().log().since(logMark), 0);
    if (what == "sounds") {  // the sounds played since the last print of them
      const auto& played = target.runtime().audio().played();
      std::string s = listed(played, std::min(soundMark, played.size()));
      soundMark = played.size();
      return s;
    }
    bad("cannot show '" + what + "'");
  }

  std::string whatText(const std::vector<std::string>& w, std::size_t at, std::size_t used) {
    std::string s;
    for (std::size_t i = at; i < at + used && i < w.size(); ++i) s += (i > at ? " " : "") + w[i];
    return s;
  }

  void frames(long long n) {
    for (long long i = 0; i < n && !engine().quitRequested(); ++i) target.runFrame();
  }

  int execute(const std::string& line) {
    auto w = splitWords(line);
    if (w.empty() || w[0][0] == '#') return 0;
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n) {
      if (w.size() < n + 1) bad(cmd + " needs " + std::to_string(n) + " argument" + (n > 1 ? "s" : ""));
    };
    auto& input = target.runtime().scriptedInput();
    auto& store = target.runtime().store();

    if (cmd == "seed") {
      need(1);
      if (started) bad("seed must come before the scene starts");
      target.runtime().seed(static_cast<std::uint64_t>(toInt(w[1])));
      return 0;
    }
    if (cmd == "store-set") {
      need(3);
      const std::string& key = w[1];
      if (w[2] == "int") store.setInt(key, static_cast<int>(toInt(w[3])));
      else if (w[2] == "float") store.setFloat(key, toFloat(w[3]));
      else if (w[2] == "text") store.setText(key, unquote(restAfter(line, 3)));
      else bad("store-set takes int, float or text, not " + w[2]);
      store.save();
      return 0;
    }
    if (cmd == "gyro") {  // a property of the device: may be set before the scene starts
      need(1);
      // Optionally its attitude as x y z w (the quaternion's order in text); upright otherwise.
      Quat attitude{1, 0, 0, 0};
      if (w.size() >= 6) {
        const Quat q(toFloat(w[5]), toFloat(w[2]), toFloat(w[3]), toFloat(w[4]));
        if (glm::length(q) > 1e-6f) attitude = glm::normalize(q);
      }
      input.setGyroscope(toInt(w[1]) != 0, attitude);
      target.runtime().input().onInput(engine());
      return 0;
    }
    if (cmd == "screen") {  // the device's screen: pixels, pixels per point, safe-area insets in points
      need(2);
      ScreenShape shape(Vec2(toFloat(w[1]), toFloat(w[2])));
      if (shape.size.x < 1 || shape.size.y < 1) bad("screen takes a width and a height in pixels");
      if (w.size() > 3) shape.unitsPerPoint = toFloat(w[3]);
      if (shape.unitsPerPoint <= 0) bad("screen's pixels per point must be more than 0");
      if (w.size() > 4) {
        need(7);
        shape.insetLeft = toFloat(w[4]) * shape.unitsPerPoint;
        shape.insetTop = toFloat(w[5]) * shape.unitsPerPoint;
        shape.insetRight = toFloat(w[6]) * shape.unitsPerPoint;
        shape.insetBottom = toFloat(w[7]) * shape.unitsPerPoint;
      }
      std::string error;
      if (!target.setScreen(shape, error)) throw Stop{2, "screen: " + error};
      return 0;
    }
    if (cmd == "net-time") {  // what the time server answers: may be set before the scene starts
      need(1);
      auto& twin = target.runtime().scriptedUdp();
      if (w[1] == "fail") {
        twin.answerNothing();
      } else {
        auto at = unixMillisFromLocalText(restAfter(line, 1));
        if (!at) bad("net-time takes DD/MM/YYYY HH:MM:SS or fail, not " + restAfter(line, 1));
        twin.answerTime(*at);
      }
      target.runtime().udpQueries().setTransport(twin);
      return 0;
    }
    if (cmd == "locale") {  // the device's system language: before the scene starts
      need(1);
      if (started) bad("locale comes before the scene starts");
      target.runtime().headlessPlatform().setLanguage(languageFromLocale(w[1]));
      return 0;
    }
    if (cmd == "ads") {  // what the ad service does from now on: may be set before the scene starts
      need(1);
      AdFill fill;
      if (!adFillFromName(w[1], fill)) bad("ads takes fill, nofill or fail-show, not " + w[1]);
      target.runtime().ads().setFill(fill);
      return 0;
    }
    ensureStarted();
    if (cmd == "frames") {
      need(1);
      frames(toInt(w[1]));
    } else if (cmd == "seconds") {
      need(1);
      frames(framesFor(w[1], target.frameSeconds()));
    } else if (cmd == "click") {
      need(1);
      GameObject& o = object(w[1]);
      auto& b = widget<Button>(o, "button");
      if (!b.click())
        throw Stop{1, "click " + w[1] + ": the button is " + (o.activeInHierarchy() ? "not interactable" : "not active")};
    } else if (cmd == "type") {
      need(1);
      widget<TextInput>(object(w[1]), "text input").setText(unquote(restAfter(line, 2)));
    } else if (cmd == "select") {
      need(2);
      widget<Dropdown>(object(w[1]), "dropdown").setValue(static_cast<int>(toInt(w[2])));
    } else if (cmd == "slider") {
      need(2);
      widget<Slider>(object(w[1]), "slider").setValue(toFloat(w[2]));
    } else if (cmd == "toggle") {
      need(2);
      auto& t = widget<Toggle>(object(w[1]), "toggle");
      const bool on = toInt(w[2]) != 0;
      // The player's press where one can change it; set from outside otherwise.
      if (on == t.isOn || !t.press()) t.setIsOn(on);
    } else if (cmd == "accel") {
      need(3);
      input.setAcceleration({toFloat(w[1]), toFloat(w[2]), toFloat(w[3])});
    } else if (cmd == "touch") {
      need(3);
      Vec2 p{toFloat(w[2]), toFloat(w[3])};
      if (w[1] == "begin") input.touchBegin(p);
      else if (w[1] == "move") input.touchMove(p);
      else if (w[1] == "end") input.touchEnd(p);
      else bad("touch takes begin, move or end, not " + w[1]);
    } else if (cmd == "key") {
      need(2);
      if (w[1] == "down") input.keyDown(w[2]);
      else if (w[1] == "up") input.keyUp(w[2]);
      else bad("key takes down or up, not " + w[1]);
    } else if (cmd == "activate") {
      need(2);
      object(w[1]).setActive(toInt(w[2]) != 0);
    } else if (cmd == "print" || cmd == "expect") {
      std::size_t used = 0;
      std::string value = query(w, 1, used);
      std::string what = whatText(w, 1, used);
      logMark = engine().log().mark();
      if (cmd == "print") {
        out << what << " = " << value << std::endl;  // at once: a watcher may be timing the lines
      } else {
        std::string want = unquote(restAfter(line, 1 + used));
        out << what << " = " << value << "\n";
        if (!sameValue(value, want)) throw Stop{1, "expected " + what + " = " + want + ", got " + value};
      }
    } else if (cmd == "call") {
      need(2);
      GameObject& o = object(w[1]);
      std::vector<std::string> args(w.begin() + 3, w.end());
      for (auto& c : o.components()) {
        Fields f = c->fields();
        if (auto* op = f.findOperation(w[2])) {
          op->run(args);
          return 0;
        }
      }
      bad("no behaviour on " + o.name() + " has an operation " + w[2]);
    } else if (cmd == "set") {
      if (w.size() < 4 || w[1] != "field") bad("set needs: set field OBJECT FIELD VALUE");
      GameObject& o = object(w[2]);
      auto f = findField(o, w[3]);
      if (!f) bad("no behaviour on " + o.name() + " has a field " + w[3]);
      std::string error;
      if (!fieldFromText(*f->field, unquote(restAfter(line, 4)), scene(), error)) bad(error);
    } else if (cmd == "screenshot") {
      need(1);
      std::string error;
      if (!target.screenshot(restAfter(line, 1), error)) bad("screenshot: " + error);
    } else {
      bad("unknown command '" + cmd + "'");
    }
    return 0;
  }
};

ScriptRunner::ScriptRunner(ScriptTarget& target, std::ostream& out, std::ostream& err)
    : state_(std::make_shared<State>(State{target, out, err})) {}

int ScriptRunner::runLine(const std::string& line, int lineNumber) {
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
    if (state_->engine().quitRequested()) return 0;
  }
  try {
    state_->ensureStarted();
  } catch (const Stop& s) {
    state_->err << scriptName << ": " << s.message << "\n";
    return s.code;
  }
  return 0;
}

}  // namespace tw
