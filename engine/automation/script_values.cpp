/*
 * Resolves the object names used in scripts, compares printed values with expected ones, and
 * fingerprints the running scene. A name that starts with @ is resolved by finding its first
 * object the ordinary way and then following one reference field per dot, each looked up on the
 * object reached so far. A failed object lookup returns nullptr and fills the error text; success
 * does not clear that text, so callers must test the pointer.
 */
#include "engine/automation/script_values.h"
#include "engine/core/fields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tw::script {

// One step of an @ name. The field comes from the first component that declares it, so a plain
// value there ends the search even if a later component has a reference of the same name.
static GameObject* referenced(GameObject& obj, const std::string& field, std::string& error) {
  auto f = findField(obj, field);
  if (!f) {
    error = "no behaviour on " + obj.name() + " has a field " + field;
    return nullptr;
  }
  switch (f->field->kind) {
    case FieldKind::Object: {
      auto* o = static_cast<Handle<GameObject>*>(f->field->ptr)->get();
      if (!o) error = obj.name() + "." + field + " is empty";
      return o;
    }
    case FieldKind::Component: {
      Component* c = f->field->getAt(0);
      if (!c) error = obj.name() + "." + field + " is empty";
      // A component reference leads on to the object holding that component, so the next field may
      // be found on any of its components.
      return c ? &c->gameObject() : nullptr;
    }
    default:
      error = obj.name() + "." + field + " is not a reference";
      return nullptr;
  }
}

GameObject* findObject(Scene& scene, const std::string& name, std::string& error) {
  if (!name.empty() && name[0] == '@') {
    std::vector<std::string> parts;
    std::stringstream ss(name.substr(1));
    // "@Door.target.lamp" splits into Door, target and lamp: the start object and two fields to
    // follow.
    for (std::string p; std::getline(ss, p, '.');) parts.push_back(p);
    if (parts.size() < 2) {
      error = "'" + name + "' needs the form @OBJECT.FIELD";
      return nullptr;
    }
    // "@A.field/child/path" goes on below the referenced object.
    std::string below;
    // Only the last part is searched for a slash: "@A.field/child/path" gives the field "field"
    // and the path "child/path" below it.
    if (auto slash = parts.back().find('/'); slash != std::string::npos) {
      below = parts.back().substr(slash + 1);
      parts.back() = parts.back().substr(0, slash);
    }
    GameObject* o = findObject(scene, parts[0], error);
    // Stops at the first step that yields nothing, leaving that step's error for the caller.
    for (std::size_t i = 1; o && i < parts.size(); ++i) o = referenced(*o, parts[i], error);
    if (o && !below.empty()) {
      GameObject* c = o->findChild(below);
      if (!c) error = o->name() + " has nothing at " + below;
      return c;
    }
    return o;
  }
  if (name.find('/') == std::string::npos) {
    auto all = scene.findAll(name);
    // Objects already marked destroyed must not make a name ambiguous or be returned as its match.
    std::erase_if(all, [](GameObject* o) { return o->destroyed(); });
    if (all.size() > 1) {
      error = "more than one object is named " + name + ": use a path";
      return nullptr;
    }
    if (all.empty()) {
      error = "no object named " + name;
      return nullptr;
    }
    return all.front();
  }
  GameObject* o = scene.find(name);
  if (!o) error = "no object at " + name;
  return o;
}

std::optional<FoundField> findField(GameObject& obj, const std::string& field) {
  for (auto& c : obj.components()) {
    FoundField f{c.get(), c->fields(), nullptr};
    // The field pointer points into the Fields stored beside it, so it may be used only while that
    // FoundField is alive.
    if ((f.field = f.fields.findField(field))) return f;
  }
  return std::nullopt;
}

// Drops brackets and turns commas into spaces, so "(1, 2.5)" gives 1 and 2.5. One word that is not
// wholly a number, or no words at all, gives nullopt and leaves the comparison to plain text.
static std::optional<std::vector<double>> numbersOf(const std::string& s) {
  std::string t;
  for (char c : s)
    if (c != '(' && c != ')' && c != '[' && c != ']') t += c == ',' ? ' ' : c;
  std::istringstream in(t);
  std::vector<double> out;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size()) return std::nullopt;
    out.push_back(v);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

bool sameValue(const std::string& actual, const std::string& expected) {
  if (actual == expected) return true;
  auto a = numbersOf(actual), e = numbersOf(expected);
  if (!a || !e || a->size() != e->size()) return false;
  // The extra 1e-9 absorbs rounding in the subtraction, so values one printed step apart still
  // match: 0.500 equals 0.501 but not 0.502.
  for (std::size_t i = 0; i < a->size(); ++i)
    if (std::fabs((*a)[i] - (*e)[i]) > 0.001 + 1e-9) return false;
  return true;
}

namespace {
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    // Hashes the raw bytes of the value, so it suits only types without padding, whose content
    // would be unpredictable.
    bytes(&v, sizeof v);
  }
};

// Depth first, each object before its children and siblings in index order, so the order of the
// tree counts as well as its content.
void hashTree(Fnv& f, const GameObject& o) {
  f.bytes(o.name().data(), o.name().size());
  f.value(o.activeSelf());
  Vec3 p = o.transform().localPosition();
  Quat q = o.transform().localRotation();
  f.value(p);
  f.value(q);
  for (std::size_t i = 0; i < o.childCount(); ++i) hashTree(f, o.child(i));
}
}  // namespace

std::string stateHash(Engine& engine) {
  Fnv f;
  for (auto& r : engine.scene().roots()) hashTree(f, *r);
  f.value(engine.time().time);
  f.value(engine.time().timeScale);
  char buf[20];
  // Zero padding keeps the text at 16 digits, which with the final null fits the buffer.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(f.h));
  return buf;
}

// Splits at whitespace only and gives quotes no meaning: say "a b" becomes three words, with the
// quotes still attached.
std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string unquote(std::string s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  // The size test keeps a lone quote as it is; without it the length below would wrap. Blanks
  // inside the quotes survive, since trimming came first.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

}  // namespace tw::script
