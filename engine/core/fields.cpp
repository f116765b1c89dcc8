/*
 * Finds a component's declared fields and operations by name, and turns field values into text and
 * back. Component lookups run describe() anew on a fresh Fields, and the entries found point into
 * that Fields, so they last no longer than it does. fieldToText and fieldFromText choose by the
 * field's kind and cast its untyped pointer to match, so the declared kind and the real type must
 * agree. References are written as object or material names.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tw {

Fields Component::fields() {
  Fields f;
  describe(f);
  return f;
}

// The result tells whether the operation was found, not how it went. The entry lives inside the
// local Fields, which therefore has to outlast the run.
bool Component::runOperation(std::string_view name, OperationArgs args) {
  Fields f(name);
  describe(f);
  const OperationInfo* op = f.findOperation(name);
  if (op) op->run(args);
  return op != nullptr;
}

bool Component::hasOperation(std::string_view name) {
  Fields f(name);
  describe(f);
  return f.findOperation(name) != nullptr;
}

// The pointer goes into this Fields' own list; with equal names the first declaration wins.
const FieldInfo* Fields::findField(std::string_view name) const {
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

// Picks the first component, in the object's order, that fits the reference type. The reference is
// used unchecked, so the field must be of a component kind.
Component* FieldInfo::findOn(const GameObject& o) const {
  for (auto& c : o.components())
    if (reference->fits(*c)) return c.get();
  return nullptr;
}

const OperationInfo* Fields::findOperation(std::string_view name) const {
  for (auto& o : ops_)
    if (o.name == name) return &o;
  return nullptr;
}

std::string formatFloat(float v) {
  if (std::fabs(v) < 0.0005f) v = 0;  // no "-0.000"
  // Room enough for the largest float, which takes 39 digits before the point.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

// "(a, b, c)" of numbers with 3 decimals.
static std::string formatTuple(std::initializer_list<float> values) {
  std::string s = "(";
  bool first = true;
  for (float v : values) {
    if (!first) s.append(", ");
    s.append(formatFloat(v));
    first = false;
  }
  s.push_back(')');
  return s;
}

std::string formatVec3(Vec3 v) { return formatTuple({v.x, v.y, v.z}); }
static std::string formatColor(Color c) { return formatTuple({c.r, c.g, c.b, c.a}); }

// Joins the items as "[a, b]", an empty vector giving "[]". Items are not quoted or escaped.
template <class T, class F>
static std::string list(const std::vector<T>& v, F each) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    s += each(v[i]);
  }
  return s + "]";
}

// Gives the bare name, not a path; an empty reference becomes empty text, which fieldFromText
// reads as clearing an Object field.
static std::string objectName(const GameObject* o) { return o ? o->name() : ""; }

// Floats are cut to three decimals, so the text is for reading and comparing, not for restoring
// exact values: 0.12345 prints as 0.123.
std::string fieldToText(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Bool:
      return *static_cast<bool*>(f.ptr) ? "true" : "false";
    case FieldKind::Int:
      return std::to_string(*static_cast<int*>(f.ptr));
    case FieldKind::Float:
      return formatFloat(*static_cast<float*>(f.ptr));
    case FieldKind::Text:
      return *static_cast<std::string*>(f.ptr);
    case FieldKind::Vec3:
      return formatVec3(*static_cast<Vec3*>(f.ptr));
    case FieldKind::Color:
      return formatColor(*static_cast<Color*>(f.ptr));
    case FieldKind::IntList:
      return list(*static_cast<std::vector<int>*>(f.ptr), [](int i) { return std::to_string(i); });
    case FieldKind::FloatList:
      return list(*static_cast<std::vector<float>*>(f.ptr), formatFloat);
    case FieldKind::TextList:
      return list(*static_cast<std::vector<std::string>*>(f.ptr), [](const std::string& s) { return s; });
    case FieldKind::ColorList:
      return list(*static_cast<std::vector<Color>*>(f.ptr), formatColor);
    case FieldKind::Object:
      return objectName(static_cast<Handle<GameObject>*>(f.ptr)->get());
    case FieldKind::ObjectList:
      return list(*static_cast<std::vector<Handle<GameObject>>*>(f.ptr),
                  [](const Handle<GameObject>& h) { return objectName(h.get()); });
    // A component is shown by the name of the object that holds it, the same form fieldFromText
    // takes.
    case FieldKind::Component: {
      Component* c = f.getAt(0);
      return c ? c->gameObject().name() : "";
    }
    case FieldKind::ComponentList: {
      std::string s = "[";
      for (std::size_t i = 0; i < f.size(); ++i) {
        if (i) s += ", ";
        Component* c = f.getAt(i);
        s += c ? c->gameObject().name() : "";
      }
      return s + "]";
    }
    case FieldKind::Material: {
      auto* m = *static_cast<Material**>(f.ptr);
      return m ? m->name : "";
    }
    case FieldKind::MaterialList:
      return list(*static_cast<std::vector<Material*>*>(f.ptr),
                  [](Material* m) { return m ? m->name : std::string(); });
  }
  // The switch has no default, so a kind without a case ends here as empty text.
  return "";
}

static std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "a, b, c", optionally in brackets or parentheses.
static std::vector<std::string> splitList(std::string_view s) {
  s = trim(s);
  // Removes one matching outer pair only; the size test keeps a lone bracket from counting as both
  // ends.
  if (s.size() >= 2 && ((s.front() == '[' && s.back() == ']') || (s.front() == '(' && s.back() == ')')))
    s = s.substr(1, s.size() - 2);
  std::vector<std::string> out;
  // Without this, "" and "[]" would give one empty item rather than none.
  if (trim(s).empty()) return out;
  std::size_t start = 0;
  for (;;) {
    auto comma = s.find(',', start);
    // Every comma separates, so an item cannot contain one. Empty items are kept: "a,,b" gives
    // "a", "" and "b".
    out.emplace_back(trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

static bool parseInt(std::string_view s, int& out) {
  s = trim(s);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up, so "12x" fails, and so does a number outside the range of int.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

static bool parseFloat(std::string_view s, float& out) {
  // strtof needs a terminating null, which a string_view does not promise, hence the copy.
  std::string t(trim(s));
  // On empty text strtof stops where it began, which is also the end, so the test below would pass
  // it as 0.
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtof(t.c_str(), &end);
  return end == t.c_str() + t.size();
}

// The count is only a lower limit: callers that need three numbers ignore extra ones, and 0 lets
// an empty list through.
static bool parseFloats(std::string_view s, std::size_t minCount, std::vector<float>& out) {
  out.clear();
  for (auto& p : splitList(s)) {
    float v;
    if (!parseFloat(p, v)) return false;
    out.push_back(v);
  }
  return out.size() >= minCount;
}

// An object in the live scene wins over a template of the same name.
static GameObject* resolveObject(Scene& scene, std::string_view name) {
  if (auto* o = scene.find(name)) return o;
  return scene.findTemplate(name);
}

bool fieldFromText(const FieldInfo& f, std::string_view text, Scene& scene, std::string& error) {
  // Returns false so that a case can report and leave in one statement; the message quotes the
  // field name and the full text.
  auto fail = [&](const char* what) {
    error = std::string("field ") + std::string(f.name) + ": " + what + " '" + std::string(text) + "'";
    return false;
  };
  std::vector<float> nums;
  switch (f.kind) {
    case FieldKind::Bool: {
      auto t = trim(text);
      if (t == "true" || t == "1")
        *static_cast<bool*>(f.ptr) = true;
      else if (t == "false" || t == "0")
        *static_cast<bool*>(f.ptr) = false;
      else
        return fail("expected true or false, got");
      return true;
    }
    case FieldKind::Int:
      if (!parseInt(text, *static_cast<int*>(f.ptr))) return fail("expected a whole number, got");
      return true;
    case FieldKind::Float:
      if (!parseFloat(text, *static_cast<float*>(f.ptr))) return fail("expected a number, got");
      return true;
    // Taken as it is, without trimming, unlike the other single values.
    case FieldKind::Text:
      *static_cast<std::string*>(f.ptr) = std::string(text);
      return true;
    case FieldKind::Vec3:
      if (!parseFloats(text, 3, nums)) return fail("expected (x, y, z), got");
      *static_cast<Vec3*>(f.ptr) = {nums[0], nums[1], nums[2]};
      return true;
    case FieldKind::Color:
      // Alpha may be left out and is then 1: "(1, 0.5, 0)" sets an opaque colour.
      if (!parseFloats(text, 3, nums)) return fail("expected (r, g, b[, a]), got");
      *static_cast<Color*>(f.ptr) = {nums[0], nums[1], nums[2], nums.size() > 3 ? nums[3] : 1.f};
      return true;
    // Items are gathered in a local list first, so one bad item leaves the field's list as it was.
    case FieldKind::IntList: {
      std::vector<int> v;
      for (auto& p : splitList(text)) {
        int i;
        if (!parseInt(p, i)) return fail("expected whole numbers, got");
        v.push_back(i);
      }
      *static_cast<std::vector<int>*>(f.ptr) = std::move(v);
      return true;
    }
    case FieldKind::FloatList:
      if (!parseFloats(text, 0, nums)) return fail("expected numbers, got");
      *static_cast<std::vector<float>*>(f.ptr) = nums;
      return true;
    case FieldKind::TextList:
      *static_cast<std::vector<std::string>*>(f.ptr) = splitList(text);
      return true;
    // fieldToText prints colours as tuples with commas inside, which splitList would cut apart.
    case FieldKind::ColorList:
      return fail("colour lists are set in the scene file, not");
    case FieldKind::Object: {
      auto t = trim(text);
      // Empty text clears the reference; a name that matches nothing is an error.
      GameObject* o = t.empty() ? nullptr : resolveObject(scene, t);
      if (!t.empty() && !o) return fail("no object named");
      *static_cast<Handle<GameObject>*>(f.ptr) = Handle<GameObject>(o);
      return true;
    }
    case FieldKind::ObjectList: {
      std::vector<Handle<GameObject>> v;
      for (auto& p : splitList(text)) {
        GameObject* o = resolveObject(scene, p);
        if (!o) return fail("no object named");
        v.emplace_back(o);
      }
      *static_cast<std::vector<Handle<GameObject>>*>(f.ptr) = std::move(v);
      return true;
    }
    case FieldKind::Component: {
      // The text names an object, and the reference goes to the first component on it that fits
      // the field's type. A missing object and an object without such a component give the same
      // error.
      auto t = trim(text);
      if (t.empty()) {
        f.setAt(0, nullptr);
        return true;
      }
      GameObject* o = resolveObject(scene, t);
      Component* c = o ? f.findOn(*o) : nullptr;
      if (!c) return fail("no fitting component on object");
      f.setAt(0, c);
      return true;
    }
    case FieldKind::ComponentList: {
      auto parts = splitList(text);
      f.resize(0);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        GameObject* o = resolveObject(scene, parts[i]);
        Component* c = o ? f.findOn(*o) : nullptr;
        if (!c) return fail("no fitting component on object");
        f.setAt(i, c);
      }
      return true;
    }
    case FieldKind::Material: {
      auto t = trim(text);
      *static_cast<Material**>(f.ptr) = t.empty() ? nullptr : &scene.engine().material(t);
      return true;
    }
    case FieldKind::MaterialList: {
      std::vector<Material*> v;
      for (auto& p : splitList(text)) v.push_back(&scene.engine().material(p));
      *static_cast<std::vector<Material*>*>(f.ptr) = std::move(v);
      return true;
    }
  }
  // Reached only by a kind that has no case above.
  return fail("unsupported field");
}

}  // namespace tw
