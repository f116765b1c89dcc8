// Scene files: JSON documents with materials, templates and objects. The only place in the
// core that knows the file format.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/core.h"
#include "engine/core/fields.h"
#include "engine/core/scene_file.h"

namespace tw {

using json = nlohmann::ordered_json;

namespace {

// Deeper documents are refused while they are read: building or copying them would recurse
// once per level (the game's own files stay below 20).
constexpr int kMaxNesting = 256;

// A value of the wrong kind somewhere in a scene file; the loader turns it into its error.
struct BadValue {
  // Reaches the user as it stands: step() stores it unchanged, while readFile() puts the file name
  // in front of what is thrown during parsing.
  std::string message;
};

// The article is part of the answer so that badValue() reads as a sentence: "components: expected
// a list, got a text". Signed, unsigned and floating numbers all land in the default case.
const char* kindOf(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a true/false";
    case json::value_t::string:
      return "a text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    case json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

[[noreturn]] void badValue(const std::string& where, const char* wanted, const json& got) {
  throw BadValue{where + ": expected " + wanted + ", got " + kindOf(got)};
}

// Strict on purpose of its callers: a number is refused here and not turned into text, unlike in
// scalarText(), which field values go through.
std::string textOf(const json& v, const std::string& where) {
  if (!v.is_string()) badValue(where, "a text", v);
  return v.get<std::string>();
}

bool flagOf(const json& v, const std::string& where) {
  if (!v.is_boolean()) badValue(where, "true or false", v);
  return v.get<bool>();
}

// The range is tested before narrowing, because converting a double beyond float's range is
// undefined. 1e39 is reported with its own text; 3.4e38 still passes.
float numberOf(const json& v, const std::string& where) {
  if (!v.is_number()) badValue(where, "a number", v);
  const double d = v.get<double>();
  if (std::fabs(d) > std::numeric_limits<float>::max()) throw BadValue{where + ": " + v.dump() + " is too large"};
  return static_cast<float>(d);
}

// Hands back the reference it was given, so the check can stand right inside a range-for without
// copying the list.
const json& listOf(const json& v, const std::string& where) {
  if (!v.is_array()) badValue(where, "a list", v);
  return v;
}

const json& objectOf(const json& v, const std::string& where) {
  if (!v.is_object()) badValue(where, "an object", v);
  return v;
}

// A reference field whose target may not be built yet. The component pointer is bare, so the
// object owning it must stay alive until resolve() has run.
struct PendingRef {
  Component* component;
  std::string field;
  // A copy, because the document it was read from is freed before resolve() needs it.
  json value;
  std::string where;
};

// Writes a value as the text fieldFromText() reads, so a file may give a number or a true/false as
// JSON or as a quoted text with the same result.
std::string scalarText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  // Must come before the general number case, which is true for integers too and keeps nine
  // digits: 1234567891 would come out as 1.23456789e+09.
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) {
    std::ostringstream o;
    // Nine significant digits are enough to carry any float to text and back unchanged.
    o.precision(9);
    o << v.get<double>();
    return o.str();
  }
  // Lists nest through the recursion: [[1, 2], [3, 4]] becomes ((1, 2), (3, 4)).
  if (v.is_array()) {
    std::string s = "(";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + scalarText(v[i]);
    return s + ")";
  }
  return v.dump();
}

// A value that is neither a number nor a list of at least three entries yields def and no error.
// In a long enough list the first three must be numbers; later ones are ignored.
Vec3 vec3Of(const json& v, Vec3 def, const std::string& where) {
  if (v.is_number()) return Vec3(numberOf(v, where));
  if (!v.is_array() || v.size() < 3) return def;
  return {numberOf(v[0], where + "[0]"), numberOf(v[1], where + "[1]"), numberOf(v[2], where + "[2]")};
}

Color colorOf(const json& v, const std::string& where) {
  if (v.is_string()) {  // "#rrggbb" or "#rrggbbaa"
    auto s = v.get<std::string>();
    // These full values stand for whatever is not read: "#ff8000" leaves a at 255 and gives about
    // (1, 0.5, 0, 1).
    unsigned r = 255, g = 255, b = 255, a = 255;
    if (s.size() >= 7 && s[0] == '#') {
      std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b);
      // Offset 7 skips the '#' and the six colour digits: in "#ff800080" it reads the last "80",
      // so a is 128.
      if (s.size() >= 9) std::sscanf(s.c_str() + 7, "%02x", &a);
    }
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  Color c;
  // Three entries give an opaque colour, a fourth sets the alpha. Any other value leaves the
  // colour as Color's own constructor makes it.
  if (v.is_array() && v.size() >= 3) {
    c = {numberOf(v[0], where + "[0]"), numberOf(v[1], where + "[1]"), numberOf(v[2], where + "[2]"),
         v.size() > 3 ? numberOf(v[3], where + "[3]") : 1.f};
  }
  return c;
}

// The kinds that name other objects and so must wait for resolve(). Its switch treats what is not
// Object or ObjectList as a component, so a kind added here needs a look there.
bool isReference(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::ObjectList || k == FieldKind::Component ||
         k == FieldKind::ComponentList;
}

}  // namespace

// The state of one load, worked off in a fixed order: files, templates, objects, extends,
// references. Each stage relies on the ones before it: objects clone templates, extends look up
// built objects, and references may point at anything the earlier stages made.
struct SceneLoader::Impl {
  Engine& engine;
  std::filesystem::path root;
  // Grows while it is worked through: includes are appended, and filesRead is the index of the
  // next file to read.
  std::vector<std::string> filesToRead;
  std::vector<std::size_t> includedBy;  // per file: the index of the file that included it
  std::size_t filesRead = 0;
  // Templates and objects wait to be built packed (MessagePack): a parsed document is many
  // times the size of its text, and the scene's parts are all read before any is built.
  std::vector<std::vector<std::uint8_t>> templateSpecs, objectSpecs;
  // Kept parsed, not packed: readFile() leaves them in the document and moves them here from
  // there.
  std::vector<json> extendSpecs;
  bool extended = false;
  std::size_t templatesBuilt = 0, objectsBuilt = 0;
  bool resolved = false;
  // Owned here until activate() moves them into the live scene; a loader dropped earlier takes
  // them with it. Templates differ: the scene owns those as soon as they are built.
  std::vector<std::unique_ptr<GameObject>> roots;
  std::vector<GameObject*> templatesLoaded;
  std::vector<PendingRef> refs;
  // Needed for messages, since a child is linked only after it is complete and its own path()
  // cannot show its parents yet. Empty while no children are being built.
  std::string building;  // path of the object whose children are being built
  std::string error;

  // Ends the climb through includedBy in addFile(); no real index reaches this value.
  static constexpr std::size_t kNoIncluder = static_cast<std::size_t>(-1);

  Impl(Engine& e, std::filesystem::path r, std::string file) : engine(e), root(std::move(r)) {
    filesToRead.push_back(std::move(file));
    includedBy.push_back(kNoIncluder);
  }

  // The 2 stands for the extend stage and the reference stage. One file with 3 templates and 5
  // objects makes 1 + 3 + 5 + 2 = 11 units; before it is read the sum is 3.
  std::size_t totalUnits() const {
    // Unknown until files are read: count them first, then one unit per object and template.
    return filesToRead.size() + templateSpecs.size() + objectSpecs.size() + 2;
  }
  std::size_t doneUnits() const {
    return filesRead + templatesBuilt + objectsBuilt + (extended ? 1 : 0) + (resolved ? 1 : 0);
  }

  // Another file adds components to an object (or sets fields of the component of that type it
  // already has): content such as the campaign's track list lives apart from the menus. An
  // extend may name what another extend adds, whichever file comes first: each round applies
  // those whose target exists by then, until all are applied or a round finds none.
  bool applyExtends() {
    // Holds indices into extendSpecs, so a postponed extend keeps its place among the others in
    // the next round.
    std::vector<std::size_t> pending(extendSpecs.size());
    for (std::size_t i = 0; i < pending.size(); ++i) pending[i] = i;
    while (!pending.empty()) {
      std::vector<std::size_t> later;
      for (std::size_t i : pending) {
        json& spec = extendSpecs[i];
        const std::string target = textOf(spec["extend"], "extend");
        GameObject* obj = lookup(target);
        if (!obj) {
          later.push_back(i);
          continue;
        }
        if (!applyExtend(spec, obj, target)) return false;
      }
      // A round that applied nothing would only repeat itself. Otherwise the list has become
      // shorter, so the loop must end.
      if (later.size() == pending.size())
        return fail("extend: no object or template named " + textOf(extendSpecs[later.front()]["extend"], "extend"));
      pending = std::move(later);
    }
    // Frees the parsed extends now; the values that references still need were copied into refs.
    for (auto& spec : extendSpecs) spec = json();
    extended = true;
    return true;
  }

  // Applies one extend to an object that was found: children first, then components. A component
  // type the object lacks is built anew; one it has only gets the fields listed, and its others
  // keep their values.
  bool applyExtend(json& spec, GameObject* obj, const std::string& target) {
    {
      // A feature hangs its own objects (a button in the main menu, say) under an object that
      // another file made, from its own file.
      if (spec.contains("children")) {
        // lookup() may also return an object of the running scene, but linkDetached() wants a
        // parent that is itself detached. Components carry no such limit.
        if (!builtByThisLoad(*obj))
          return fail("extend " + target + ": children can only be added to objects of this scene");
        for (auto& ch : listOf(spec["children"], "extend " + target + ": children")) {
          if (!ch.is_object()) badValue("extend " + target + ": children", "objects", ch);
          // obj is passed only for the error path: building is empty at this point, so messages
          // start from obj->path().
          auto child = buildObject(ch, obj);
          if (!child) return false;
          engine.scene().linkDetached(*obj, std::move(child));
        }
      }
      if (!spec.contains("components")) return true;
      for (auto& c : listOf(spec["components"], "extend " + target + ": components")) {
        if (!c.is_object() || !c.contains("type")) return fail("extend " + target + ": a component without \"type\"");
        Component* existing = obj->getComponentByType(textOf(c["type"], "extend " + target + ": type"));
        if (!existing) {
          if (!buildComponent(*obj, c)) return false;
          continue;
        }
        Fields fields = existing->fields();
        const std::string where = obj->path() + " " + std::string(existing->typeName());
        for (auto& [key, value] : c.items()) {
          if (key == "type") continue;
          const FieldInfo* f = fields.findField(key);
          if (!f) return fail(where + ": no field named " + key);
          if (!setField(*existing, *f, value, where)) return false;
        }
      }
    }
    return true;
  }

  // Objects still being built (not yet in the live scene), including templates loaded here.
  bool builtByThisLoad(const GameObject& obj) const {
    // Only the tops of trees are listed in roots and templatesLoaded, so the climb has to come
    // first. The top of a live object is in neither list.
    const GameObject* top = &obj;
    while (top->transform().parent()) top = &top->transform().parent()->gameObject();
    for (auto& r : roots)
      if (r.get() == top) return true;
    return std::find(templatesLoaded.begin(), templatesLoaded.end(), top) != templatesLoaded.end();
  }

  // The false result lets callers write "return fail(...)". Once error is set, step() does no more
  // work.
  bool fail(std::string msg) {
    error = std::move(msg);
    return false;
  }

  // Reads one file: queues its includes, sets its materials and sorts its templates, objects and
  // extends into the lists for later steps. Nothing is built here.
  bool readFile() {
    const std::size_t index = filesRead++;
    // A copy and not a reference, because addFile() appends to filesToRead and may move its
    // strings in memory.
    const std::string name = filesToRead[index];
    std::ifstream in(root / name);
    if (!in) return fail("cannot read scene file " + (root / name).string());
    json doc;
    // Local until the end of the method, so a file that fails a check adds none of its templates
    // or objects to the lists.
    std::vector<std::vector<std::uint8_t>> templates, objects;
    try {
      // Each template or object of the top level is packed as soon as it is parsed and left
      // out of the document, so a big file is never held whole.
      std::string topKey;
      auto onValue = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth > kMaxNesting) throw BadValue{"nested deeper than " + std::to_string(kMaxNesting) + " levels"};
        if (event == json::parse_event_t::key && depth == 1) topKey = parsed.get<std::string>();
        // Depth is 0 for the document, 1 for a top-level key or its list and 2 for an entry of
        // that list. Objects nested further in, such as children, end at a greater depth and stay
        // inside their parent.
        if (event == json::parse_event_t::object_end && depth == 2) {
          if (topKey == "templates") {
            templates.push_back(json::to_msgpack(parsed));
            return false;
          }
          // An extend changes an object instead of making one, so it must not reach objectSpecs,
          // from which each entry is built as a root.
          if (topKey == "objects" && !parsed.contains("extend")) {
            objects.push_back(json::to_msgpack(parsed));
            return false;
          }
        }
        return true;
      };
      doc = json::parse(in, onValue, true, /*ignore_comments=*/true);
    } catch (const BadValue& e) {
      return fail(name + ": " + e.message);
    } catch (const std::exception& e) {
      return fail(name + ": " + e.what());
    }
    if (!doc.is_object()) return fail(name + ": expected a JSON object at the top");
    // Includes are only queued here and read by later steps, after the files already waiting.
    if (doc.contains("include"))
      for (auto& inc : listOf(doc["include"], name + ": include"))
        if (!addInclude(textOf(inc, name + ": include"), index)) return false;
    // Materials are written straight into the engine while files are read, not held back until
    // activate(). Only the keys present are set, so a later file can change one property and leave
    // the rest.
    if (doc.contains("materials")) {
      for (auto& [mname, spec] : objectOf(doc["materials"], name + ": materials").items()) {
        const std::string where = name + ": material " + mname;
        objectOf(spec, where);
        Material& m = engine.material(mname);
        if (spec.contains("color")) m.color = colorOf(spec["color"], where + ": color");
        if (spec.contains("texture")) m.texture = textOf(spec["texture"], where + ": texture");
        if (spec.contains("transparent")) m.transparent = flagOf(spec["transparent"], where + ": transparent");
        if (spec.contains("floats"))
          for (auto& [k, v] : objectOf(spec["floats"], where + ": floats").items())
            m.setFloat(k, numberOf(v, where + ": " + k));
      }
    }
    // What is left in the lists is what was not packed: extends, and values that are no object.
    if (doc.contains("templates")) {
      listOf(doc["templates"], name + ": templates");
      for (auto& t : doc["templates"]) objectOf(t, name + ": a template");
    }
    if (doc.contains("objects")) {
      listOf(doc["objects"], name + ": objects");
      for (auto& o : doc["objects"]) {
        objectOf(o, name + ": an object");
        extendSpecs.push_back(std::move(o));
      }
    }
    for (auto& t : templates) templateSpecs.push_back(std::move(t));
    for (auto& o : objects) objectSpecs.push_back(std::move(o));
    return true;
  }

  // A file that includes itself, directly or through others, would be read for ever.
  bool addFile(std::string file, std::size_t from) {
    // Normalized so that "menus/../main.json" and "main.json" count as the same file.
    const std::string normal = std::filesystem::path(file).lexically_normal().string();
    // Climbs only from the including file to the first one, not over all files: a file reached
    // along two separate branches is no cycle and is read twice.
    for (std::size_t i = from; i != kNoIncluder; i = includedBy[i]) {
      if (std::filesystem::path(filesToRead[i]).lexically_normal().string() != normal) continue;
      // Built from the end backwards. When main includes a, a includes b and b includes main, the
      // chain grows from "main" to "b -> main" to "a -> b -> main", and the message puts "main ->
      // " in front.
      std::string chain = normal;
      for (std::size_t j = from; j != i; j = includedBy[j]) chain = filesToRead[j] + " -> " + chain;
      return fail("include cycle: " + filesToRead[i] + " -> " + chain);
    }
    filesToRead.push_back(std::move(file));
    includedBy.push_back(from);
    return true;
  }

  // "dir/*.json" includes every matching file of the folder, in name order, so features can
  // each bring their own part of the scene.
  bool addInclude(const std::string& pattern, std::size_t from) {
    auto star = pattern.find('*');
    // Without a star the name is queued unchecked; a missing file is reported when readFile()
    // tries to open it.
    if (star == std::string::npos) return addFile(pattern, from);
    std::filesystem::path rel(pattern);
    std::string suffix = pattern.substr(star + 1);
    // Taken from the file name alone, without the folder: "menus/ui_*.json" gives the prefix "ui_"
    // and the suffix ".json".
    std::string prefix = rel.filename().string().substr(0, rel.filename().string().find('*'));
    std::vector<std::string> found;
    // With an error code the iterator does not throw: a folder that cannot be opened gives no
    // entries, so the pattern matches nothing and loading goes on.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(root / rel.parent_path(), ec)) {
      std::string n = entry.path().filename().string();
      // The length test keeps prefix and suffix from sharing characters: "aba" must not match
      // "ab*ba".
      if (n.size() >= prefix.size() + suffix.size() && n.starts_with(prefix) && n.ends_with(suffix))
        found.push_back((rel.parent_path() / n).string());
    }
    // A directory is listed in no particular order; sorting makes the files load in the same order
    // on every machine.
    std::sort(found.begin(), found.end());
    for (auto& f : found)
      if (!addFile(std::move(f), from)) return false;
    return true;
  }

  // Writes one value into a component's field, through the field's pointer or through its text
  // form. False means the error is already set.
  bool setField(Component& c, const FieldInfo& f, const json& v, const std::string& where) {
    // The named object may come later in the file or from another file, so only the request is
    // stored; resolve() does the assignment.
    if (isReference(f.kind)) {
      refs.push_back({&c, std::string(f.name), v, where});
      return true;
    }
    std::string err;
    switch (f.kind) {
      case FieldKind::Color:
        *static_cast<Color*>(f.ptr) = colorOf(v, where + ": " + std::string(f.name));
        return true;
      case FieldKind::ColorList: {
        auto& out = *static_cast<std::vector<Color>*>(f.ptr);
        out.clear();
        for (auto& e : listOf(v, where + ": " + std::string(f.name)))
          out.push_back(colorOf(e, where + ": " + std::string(f.name)));
        return true;
      }
      case FieldKind::TextList: {
        auto& out = *static_cast<std::vector<std::string>*>(f.ptr);
        out.clear();
        if (!v.is_array()) return fail(where + ": field " + std::string(f.name) + " expects a list");
        for (auto& e : v) out.push_back(scalarText(e));
        return true;
      }
      // The list text is put together here because scalarText() would write round brackets; [1, 2]
      // must arrive as "[1, 2]". A list inside it still gets round ones.
      case FieldKind::IntList:
      case FieldKind::FloatList:
      case FieldKind::MaterialList: {
        listOf(v, where + ": " + std::string(f.name));
        std::string text = "[";
        for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + scalarText(v[i]);
        text += "]";
        if (!fieldFromText(f, text, engine.scene(), err)) return fail(where + ": " + err);
        return true;
      }
      default:
        if (!fieldFromText(f, scalarText(v), engine.scene(), err)) return fail(where + ": " + err);
        return true;
    }
  }

  bool buildComponent(GameObject& obj, const json& spec) {
    if (!spec.is_object() || !spec.contains("type")) return fail(obj.path() + ": a component without \"type\"");
    const std::string type = textOf(spec["type"], obj.path() + ": type");
    auto c = engine.components().make(type);
    if (!c) return fail(obj.path() + ": unknown component type " + type);
    // Added before its fields are set; ref stays usable because only the ownership moves to the
    // object.
    Component& ref = obj.addComponent(std::move(c));
    Fields fields = ref.fields();
    const std::string where = obj.path() + " " + type;
    for (auto& [key, value] : spec.items()) {
      if (key == "type") continue;
      // Only behaviours have this switch. For other components the key falls through and is looked
      // up like an ordinary field.
      if (key == "enabled") {
        if (auto* b = dynamic_cast<Behaviour*>(&ref)) {
          b->setEnabled(flagOf(value, where + ": enabled"));
          continue;
        }
      }
      const FieldInfo* f = fields.findField(key);
      // An unknown key ends the load, so a misspelt field shows up at once and does not leave a
      // default unnoticed.
      if (!f) return fail(where + ": no field named " + key);
      if (!setField(ref, *f, value, where)) return false;
    }
    return true;
  }

  // Builds an object with its whole subtree, detached. Returns null with the error set, or throws
  // BadValue; either way the unfinished tree is freed with its unique_ptr. The parent serves only
  // for messages; the caller does the linking.
  std::unique_ptr<GameObject> buildObject(const json& spec, GameObject* parent) {
    std::unique_ptr<GameObject> obj;
    // Children are built before they join their parent: their place is the path being built.
    const std::string above = !parent ? std::string() : building.empty() ? parent->path() : building;
    const std::string place = parent ? "an object under " + above : std::string("an object");
    if (spec.contains("template")) {
      const std::string t = textOf(spec["template"], place + ": template");
      // Templates are built one by one in reading order, so one template can use another only if
      // that was added before it.
      GameObject* tmpl = engine.scene().findTemplate(t);
      if (!tmpl) {
        fail("unknown template " + t);
        return nullptr;
      }
      obj = engine.scene().cloneDetached(*tmpl);
    } else {
      obj = engine.scene().makeDetached("");
    }
    if (spec.contains("name")) obj->setName(textOf(spec["name"], place + ": name"));
    // Tested after the "name" key is applied: a clone may keep the name it got from its template,
    // while a new object starts with an empty one and must be given its own.
    if (obj->name().empty()) {
      fail("an object without a name" + (parent ? " under " + above : std::string()));
      return nullptr;
    }
    const std::string where = parent ? above + "/" + obj->name() : obj->path();
    if (spec.contains("tag")) obj->setTag(textOf(spec["tag"], where + ": tag"));
    if (spec.contains("active")) obj->setActive(flagOf(spec["active"], where + ": active"));
    Transform& t = obj->transform();
    // Only keys that are present touch the transform, so a clone keeps its template's values for
    // the others.
    if (spec.contains("position")) t.setLocalPosition(vec3Of(spec["position"], {0, 0, 0}, where + ": position"));
    if (spec.contains("rotation")) t.setLocalEulerAngles(vec3Of(spec["rotation"], {0, 0, 0}, where + ": rotation"));
    if (spec.contains("scale")) t.setLocalScale(vec3Of(spec["scale"], {1, 1, 1}, where + ": scale"));
    if (spec.contains("components"))
      for (auto& c : listOf(spec["components"], where + ": components"))
        if (!buildComponent(*obj, c)) return nullptr;
    if (spec.contains("children")) {
      for (auto& ch : listOf(spec["children"], where + ": children")) {
        if (!ch.is_object()) badValue(where + ": children", "objects", ch);
        // The recursive call sees this object's path as the place above it. The old value is put
        // back before the next child, so siblings all start from the same path.
        const std::string outer = std::exchange(building, where);
        auto child = buildObject(ch, obj.get());
        building = outer;
        if (!child) return nullptr;
        engine.scene().linkDetached(*obj, std::move(child));
      }
    }
    return obj;
  }

  // Searches this load's roots first, then the live scene, then the templates, so a name in the
  // new scene wins over the same name in the one still running. For "Menu/List/Item" the first
  // part, "Menu", picks the start and "List/Item" is looked up below it.
  GameObject* lookup(std::string_view name) {
    auto slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (auto& r : roots) {
      GameObject* start = r->name() == first ? r.get() : r->findChild(first);
      if (!start) continue;
      if (slash == std::string_view::npos) return start;
      // If the rest of the path is not found here, the search goes on with the next root, where
      // the first part may match too.
      if (auto* f = start->findChild(name.substr(slash + 1))) return f;
    }
    if (auto* o = engine.scene().find(name)) return o;
    if (auto* t = engine.scene().findTemplate(first)) {
      if (slash == std::string_view::npos) return t;
      return t->findChild(name.substr(slash + 1));
    }
    return nullptr;
  }

  // Turns the stored names into pointers, in the order they were queued. Extends queue theirs
  // after the objects, so when both set the same field the extend's value stays.
  bool resolve() {
    for (auto& r : refs) {
      Fields fields = r.component->fields();
      // The name was taken from a field of this same component, so the result is used without a
      // null test.
      const FieldInfo* f = fields.findField(r.field);
      auto one = [&](const json& v, std::size_t i) -> bool {
        // A value that is no text, such as null, counts as an empty name and clears the reference;
        // it is not an error.
        std::string name = v.is_string() ? v.get<std::string>() : "";
        GameObject* o = name.empty() ? nullptr : lookup(name);
        if (!name.empty() && !o) return fail(r.where + ": field " + r.field + " names no object " + name);
        switch (f->kind) {
          case FieldKind::Object:
            *static_cast<Handle<GameObject>*>(f->ptr) = Handle<GameObject>(o);
            return true;
          case FieldKind::ObjectList:
            static_cast<std::vector<Handle<GameObject>>*>(f->ptr)->emplace_back(o);
            return true;
          default: {
            // The field itself picks the component on the object, since only it knows which type
            // it accepts.
            Component* c = o ? f->findOn(*o) : nullptr;
            if (o && !c) return fail(r.where + ": field " + r.field + ": object " + name + " has no fitting component");
            f->setAt(i, c);
            return true;
          }
        }
      };
      if (f->kind == FieldKind::ObjectList || f->kind == FieldKind::ComponentList) {
        if (!r.value.is_array()) return fail(r.where + ": field " + r.field + " expects a list");
        // A list from the file replaces the field's content, so old entries go first, including
        // those a clone brought from its template.
        if (f->kind == FieldKind::ObjectList)
          static_cast<std::vector<Handle<GameObject>>*>(f->ptr)->clear();
        else
          f->resize(0);
        for (std::size_t i = 0; i < r.value.size(); ++i)
          if (!one(r.value[i], i)) return false;
      } else if (!one(r.value, 0)) {
        return false;
      }
    }
    refs.clear();
    resolved = true;
    return true;
  }

  // One unit of work; a value of the wrong kind anywhere ends the loading with its place.
  bool step() {
    // An error is final: later calls change nothing and keep the first message.
    if (!error.empty()) return false;
    try {
      return stepUnchecked();
    } catch (const BadValue& e) {
      return fail(e.message);
    } catch (const std::exception& e) {
      return fail(std::string("scene files: ") + e.what());
    }
  }

  bool stepUnchecked() {
    // All files come first, also those queued during this stage, so every template in any file is
    // known before the first object is built.
    if (filesRead < filesToRead.size()) return readFile();
    // A part's text is let go as soon as its objects are built (the list keeps its length,
    // which the progress counts).
    if (templatesBuilt < templateSpecs.size()) {
      // The counter moves on and the packed bytes leave the list before the build starts; an empty
      // entry stays behind.
      json spec = json::from_msgpack(std::exchange(templateSpecs[templatesBuilt++], {}));
      auto t = buildObject(spec, nullptr);
      if (!t) return false;
      // Handed to the scene at once, so that findTemplate() finds it when the next template or
      // object is built.
      templatesLoaded.push_back(&engine.scene().addTemplate(std::move(t)));
      return true;
    }
    if (objectsBuilt < objectSpecs.size()) {
      json spec = json::from_msgpack(std::exchange(objectSpecs[objectsBuilt++], {}));
      auto o = buildObject(spec, nullptr);
      if (!o) return false;
      roots.push_back(std::move(o));
      return true;
    }
    // Extends must run before the references: they can add objects that references name, and they
    // queue references of their own.
    if (!extended) return applyExtends();
    if (!resolved) return resolve();
    return false;
  }

  bool built() const {
    return error.empty() && filesRead == filesToRead.size() && templatesBuilt == templateSpecs.size() &&
           objectsBuilt == objectSpecs.size() && extended && resolved;
  }
};

SceneLoader::SceneLoader(Engine& engine, std::filesystem::path assetsRoot, std::string sceneFile)
    : impl_(std::make_unique<Impl>(engine, std::move(assetsRoot), std::move(sceneFile))) {}
// Defined here and not in the header, because unique_ptr can only delete Impl where its full
// definition is known.
SceneLoader::~SceneLoader() = default;

bool SceneLoader::step() {
  if (activated_) return false;
  bool more = impl_->step();
  // Copied out so that failed() and error() can answer in the header, where Impl is incomplete.
  if (!impl_->error.empty()) error_ = impl_->error;
  // The step that finishes the last stage already returns false, because ready() is true by then.
  return more && error_.empty() && !ready();
}

bool SceneLoader::ready() const { return impl_->built(); }

float SceneLoader::progress() const {
  if (ready() || activated_) return 1;
  // Never divides by zero: one file and the two closing stages make at least 3 units.
  return static_cast<float>(impl_->doneUnits()) / static_cast<float>(impl_->totalUnits());
}

// Does nothing before ready() or on a second call, so the roots are handed over only once.
void SceneLoader::activate() {
  if (activated_ || !ready()) return;
  activated_ = true;
  // Adopted in file order; each wakes as it joins.
  for (auto& r : impl_->roots) impl_->engine.scene().adopt(std::move(r));
  impl_->roots.clear();
#if defined(__GLIBC__)
  // The parsed files were freed piece by piece; hand the pages back rather than keep them
  // resident beside what the renderer maps next.
  malloc_trim(0);
#endif
}

bool SceneLoader::loadAll(Engine& engine, const std::filesystem::path& assetsRoot, const std::string& sceneFile,
                          std::string& error) {
  SceneLoader l(engine, assetsRoot, sceneFile);
  // All the work happens in the condition; the loop ends on success as well as on failure, and
  // ready() tells the two apart.
  while (l.step()) {}
  error = l.error();
  if (!l.ready()) return false;
  l.activate();
  return true;
}

// Drops a load still under way, together with its objects. It also withdraws an earlier
// permission, so allowActivation() must be called after begin().
void SceneLoading::begin(const std::string& sceneFile) {
  loader_ = std::make_unique<SceneLoader>(engine_, root_, sceneFile);
  allowed_ = done_ = false;
  error_.clear();
}

float SceneLoading::progress() const {
  if (done_) return 1;
  if (!loader_) return 0;
  // A finished loader reports 1, which shows as 0.9 until the new scene is live and done_ takes
  // over.
  return 0.9f * loader_->progress();
}

void SceneLoading::onAnimate(Engine& engine) {
  if (!loader_ || done_) return;
  auto start = std::chrono::steady_clock::now();
  while (!loader_->ready() && !loader_->failed()) {
    loader_->step();
    // Checked after a step, so each frame does at least one, and a step is never cut short. With a
    // budget of 8 ms and steps of 3 ms, three run and the frame spends 9 ms.
    if (std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count() > budget_) break;
  }
  if (loader_->failed()) {
    error_ = loader_->error();
    engine.log().line("scene load failed: " + error_);
    loader_.reset();
    return;
  }
  // Without permission the finished loader simply waits; later frames skip the loop above and come
  // straight here.
  if (loader_->ready() && allowed_) {
    // The new scene replaces the current one: the old objects leave at the end of this frame.
    for (auto& r : engine.scene().roots()) engine.scene().destroy(*r);
    // Must follow the loop over roots(): in the other order the new objects would be marked for
    // destruction too. The old ones are still there while the new ones wake.
    loader_->activate();
    done_ = true;
    loader_.reset();
  }
}

}  // namespace tw
