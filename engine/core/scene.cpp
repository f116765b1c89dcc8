/*
 * Owns the trees of game objects and takes them through their life. A tree is built or cloned
 * outside the scene, then `adopt` links it, attaches all its components and wakes the active ones.
 * `destroy` only queues; `flushDestroyed` later runs the closing hooks and frees the memory, so
 * handles to it turn empty. `updateBehaviours` works from a flat list of handles instead of
 * walking the trees, while the find functions walk them from the roots.
 */
#include "engine/core/core.h"
#include "engine/core/fields.h"

#include <algorithm>

namespace tw {

Scene::~Scene() {
  clear();
  templates_.clear();
}

// `destroyNow` takes each root out of `roots_`, so the loop ends once none is left; roots that a
// hook creates meanwhile are torn down too.
void Scene::clear() {
  // Tear down live objects with their hooks so components can unregister cleanly.
  while (!roots_.empty()) destroyNow(*roots_.back());
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
}

std::unique_ptr<GameObject> Scene::makeDetached(std::string name) {
  return std::make_unique<GameObject>(engine_, std::move(name));
}

GameObject& Scene::create(std::string name, Transform* parent) { return adopt(makeDetached(std::move(name)), parent); }

GameObject& Scene::adopt(std::unique_ptr<GameObject> obj, Transform* parent) {
  GameObject& ref = *obj;
  ref.transform_.parent_ = parent;
  ref.transform_.dirty_ = false;
  ref.transform_.markDirty();
  if (parent)
    parent->gameObject().children_.push_back(std::move(obj));
  else
    roots_.push_back(std::move(obj));
  ref.refreshActivation(false);
  // The whole tree is attached before any of it wakes, so an `awake` finds its parents, children
  // and sibling components already in the scene.
  attachTree(ref);
  wakeTree(ref);
  return ref;
}

void Scene::attachTree(GameObject& obj) {
  obj.inScene_ = true;
  // Indexing with a fresh `size()` each turn keeps the loop valid if a hook adds components; those
  // are then visited too.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    c->onAttach();
    // Behaviours of inactive objects are listed as well; `updateBehaviours` checks for activity on
    // each call.
    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviourAdded(*b);
  }
  for (std::size_t i = 0; i < obj.children_.size(); ++i) attachTree(*obj.children_[i]);
}

void Scene::wakeTree(GameObject& obj) {
  // Nothing below an inactive object is woken either.
  if (!obj.activeInHierarchy_) return;
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      if (!b->awoken_) {
        // Set before the call, so `awake` runs once even if the hook leads back here.
        b->awoken_ = true;
        b->awake();
      }
      // Asked after `awake`, which may have disabled the behaviour or deactivated its object. The
      // flag set here later decides whether `onDisable` is owed.
      if (b->enabled_ && !b->enabledHookDone_ && obj.activeInHierarchy_) {
        b->enabledHookDone_ = true;
        b->onEnable();
      }
    }
    if (c->hasOwner()) c->onActiveChanged(true);
  }
  for (std::size_t i = 0; i < obj.children_.size(); ++i) wakeTree(*obj.children_[i]);
}

void Scene::behaviourAdded(Behaviour& b) { behaviours_.emplace_back(&b); }

// Templates stay out of `roots_` and are not attached or woken, so `find` and `updateBehaviours`
// don't see them; they serve as originals to clone.
GameObject& Scene::addTemplate(std::unique_ptr<GameObject> tmpl) {
  templates_.push_back(std::move(tmpl));
  return *templates_.back();
}

// Looks at the templates' top objects only; with duplicate names the one added first wins.
GameObject* Scene::findTemplate(std::string_view name) const {
  for (auto& t : templates_)
    if (t->name() == name) return t.get();
  return nullptr;
}

// Copies the tree and records each original object and component with its copy in `map`.
// References are left for `remapReferences`, because one may point to a part that has not been
// copied yet.
std::unique_ptr<GameObject> Scene::cloneTree(const GameObject& src, std::unordered_map<const Object*, Object*>& map) {
  auto copy = makeDetached(src.name_);
  map[&src] = copy.get();
  copy->tag_ = src.tag_;
  copy->active_ = src.active_;
  copy->transform_.localPos_ = src.transform_.localPos_;
  copy->transform_.localRot_ = src.transform_.localRot_;
  copy->transform_.localScale_ = src.transform_.localScale_;
  for (auto& c : src.components_) {
    auto cc = c->clone();
    cc->owner_ = copy.get();
    map[c.get()] = cc.get();
    copy->components_.push_back(std::move(cc));
  }
  for (auto& ch : src.children_) {
    auto cch = cloneTree(*ch, map);
    cch->transform_.parent_ = &copy->transform_;
    copy->children_.push_back(std::move(cch));
  }
  return copy;
}

// References that pointed inside the original tree must point inside the copy.
static bool isReference(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::ObjectList || k == FieldKind::Component ||
         k == FieldKind::ComponentList;
}

// Whether components of this type declare any reference field; asked once per type, since most
// parts of a track (meshes, colliders) have none and need no remapping.
bool Scene::typeHasReferences(const Component& c) {
  auto it = typesWithReferences_.find(c.typeName());
  if (it != typesWithReferences_.end()) return it->second;
  // `fields()` is not const, but only the kinds of the fields are read here.
  Fields f = const_cast<Component&>(c).fields();
  bool any =
      std::any_of(f.fields().begin(), f.fields().end(), [](const FieldInfo& fi) { return isReference(fi.kind); });
  typesWithReferences_.emplace(std::string(c.typeName()), any);
  return any;
}

// References into the original tree are turned to the matching copy; null ones and those leading
// outside it stay as they are. If a cloned car refers to its own wheel and to a shared track, the
// copy gets its own wheel but keeps the same track.
void Scene::remapReferences(GameObject& copy, const std::unordered_map<const Object*, Object*>& map) {
  auto mapped = [&](const Object* o) -> Object* {
    auto it = map.find(o);
    return it == map.end() ? nullptr : it->second;
  };
  for (auto& c : copy.components_) {
    if (!typeHasReferences(*c)) continue;
    Fields f = c->fields();
    for (auto& fi : f.fields()) {
      switch (fi.kind) {
        case FieldKind::Object: {
          auto& h = *static_cast<Handle<GameObject>*>(fi.ptr);
          // The cast holds because `cloneTree` maps game objects to game objects and components to
          // components.
          if (auto* m = mapped(h.get())) h = Handle<GameObject>(static_cast<GameObject*>(m));
          break;
        }
        case FieldKind::ObjectList:
          for (auto& h : *static_cast<std::vector<Handle<GameObject>>*>(fi.ptr))
            if (auto* m = mapped(h.get())) h = Handle<GameObject>(static_cast<GameObject*>(m));
          break;
        case FieldKind::Component:
          if (auto* m = mapped(fi.getAt(0))) fi.setAt(0, static_cast<Component*>(m));
          break;
        case FieldKind::ComponentList:
          for (std::size_t i = 0; i < fi.size(); ++i)
            if (auto* m = mapped(fi.getAt(i))) fi.setAt(i, static_cast<Component*>(m));
          break;
        default:
          break;
      }
    }
  }
  for (auto& ch : copy.children_) remapReferences(*ch, map);
}

std::unique_ptr<GameObject> Scene::cloneDetached(const GameObject& original) {
  std::unordered_map<const Object*, Object*> map;
  auto copy = cloneTree(original, map);
  remapReferences(*copy, map);
  copy->transform_.parent_ = nullptr;
  return copy;
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
  return adopt(cloneDetached(original), parent);
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  std::unordered_map<const Object*, Object*> map;
  auto copy = cloneTree(original, map);
  remapReferences(*copy, map);
  GameObject& ref = *copy;
  // Place before joining the scene, so awake already sees the final pose.
  ref.transform_.parent_ = parent;
  ref.transform_.dirty_ = false;
  ref.transform_.markDirty();
  ref.transform_.setPositionAndRotation(position, rotation);
  // The parent was linked only for the placement; `adopt` sets the link again together with the
  // ownership.
  ref.transform_.parent_ = nullptr;
  return adopt(std::move(copy), parent);
}

void Scene::destroy(GameObject& obj) {
  // An object is queued once, however often it is destroyed before the flush.
  if (obj.destroyPending_) return;
  obj.destroyPending_ = true;
  pendingDestroy_.emplace_back(&obj);
}

// A component may be queued twice: the first entry frees it, and the second then finds an empty
// handle and is skipped.
void Scene::destroy(Component& c) { pendingComponentDestroy_.emplace_back(&c); }

// Goes from the bottom up, children before their parent's components. `onDisable` answers an
// earlier `onEnable`, and `onDestroy` an earlier `awake`, so a behaviour that never woke gets
// neither.
void Scene::runDestroyHooks(GameObject& obj) {
  for (auto& ch : obj.children_) runDestroyHooks(*ch);
  for (auto& c : obj.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      if (b->enabledHookDone_) {
        b->enabledHookDone_ = false;
        b->onDisable();
      }
      if (b->awoken_) b->onDestroy();
    }
    if (obj.inScene()) c->onDetach();
  }
}

// Hands the object's ownership to the caller. Returns null if neither the parent's children nor
// the roots hold it, as with a template.
std::unique_ptr<GameObject> Scene::detach(GameObject& obj) {
  std::vector<std::unique_ptr<GameObject>>* owner =
      obj.transform_.parent_ ? &obj.transform_.parent_->gameObject().children_ : &roots_;
  auto it = std::find_if(owner->begin(), owner->end(), [&](auto& p) { return p.get() == &obj; });
  if (it == owner->end()) return nullptr;
  auto self = std::move(*it);
  owner->erase(it);
  obj.transform_.parent_ = nullptr;
  return self;
}

void Scene::destroyNow(GameObject& obj) {
  // Hooks run while the object still hangs in its tree, so they can reach its parent and siblings.
  runDestroyHooks(obj);
  auto self = detach(obj);
  // `self` goes out of scope here: the tree and its components are freed, handles expire.
}

void Scene::flushDestroyed() {
  // Hooks may destroy more objects; keep going until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // The list is moved aside, so what hooks queue meanwhile lands in a fresh one and is handled
    // in the next round.
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& h : comps) {
      Component* c = h.get();
      if (!c) continue;
      GameObject& o = c->gameObject();
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->enabledHookDone_) b->onDisable();
        if (b->awoken_) b->onDestroy();
      }
      if (o.inScene()) c->onDetach();
      // Searched only now, since the hooks may have changed the component list.
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
      if (it != o.components_.end()) o.components_.erase(it);
    }
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    // If a parent and its child are both queued, parent first, the child is freed with it and its
    // handle reads empty here.
    for (auto& h : objs)
      if (GameObject* o = h.get()) destroyNow(*o);
  }
  // Forget behaviours that are gone, now and then.
  if (behaviours_.size() > 64) {
    // Until then empty handles only take up room, as `updateBehaviours` skips them.
    std::erase_if(behaviours_, [](const Handle<Behaviour>& h) { return !h; });
  }
}

void Scene::updateBehaviours() {
  // Fixed up front: if there are 10 behaviours and a `start` adds two, those wait for the next
  // call. Indexes are used because the list may grow and move meanwhile.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i].get();
    if (b && !b->started_ && b->enabled_ && b->gameObject().activeInHierarchy_) {
      b->started_ = true;
      b->start();
    }
  }
  // A second pass, so every `start` due in this call has run before the first `update`. Each
  // handle is read anew, since a hook may have destroyed or disabled others.
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i].get();
    if (b && b->started_ && b->enabled_ && b->gameObject().activeInHierarchy_) b->update();
  }
}

// Prefers shallow matches: first the listed objects, then their direct children, and only then a
// search through `findChild`.
static GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
  for (auto& o : list) {
    if (o->name() == name && !o->destroyed()) return o.get();
  }
  for (auto& o : list) {
    if (o->childCount() == 0) continue;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
      if (o->child(i).name() == name && !o->child(i).destroyed()) return &o->child(i);
    }
  }
  for (auto& o : list) {
    if (auto* f = o->findChild(name)) return f;
  }
  return nullptr;
}

GameObject* Scene::find(std::string_view nameOrPath) const {
  // Splits at the first slash only: "Track/Start/Gate" looks for "Track" and passes "Start/Gate"
  // to `findChild`. Several roots may share the first name, so each is tried.
  auto slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& r : roots_)
      if (r->name() == first)
        if (auto* f = r->findChild(nameOrPath.substr(slash + 1))) return f;
    // A path may also start below the roots.
    if (GameObject* start = findIn(roots_, first)) return start->findChild(nameOrPath.substr(slash + 1));
    return nullptr;
  }
  return findIn(roots_, nameOrPath);
}

// Visits an object before its children, so results come in tree order. Inactive objects are
// visited too; leaving them out is up to `pred`.
static void collect(const GameObject& o, const std::function<bool(const GameObject&)>& pred,
                    std::vector<GameObject*>& out) {
  if (pred(o)) out.push_back(const_cast<GameObject*>(&o));
  for (std::size_t i = 0; i < o.childCount(); ++i) collect(o.child(i), pred, out);
}

std::vector<GameObject*> Scene::findAll(std::string_view name) const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    collect(
        *r, [&](const GameObject& o) { return o.name() == name; }, out);
  return out;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// Skips inactive and destroyed objects, unlike `findAll`, which goes by name alone.
std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    collect(
        *r, [&](const GameObject& o) { return o.tag() == tag && o.activeInHierarchy() && !o.destroyed(); }, out);
  return out;
}

// Counts inactive objects too, but not templates, which are outside the roots.
std::size_t Scene::objectCount() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    collect(
        *r, [](const GameObject&) { return true; }, out);
  return out.size();
}

}  // namespace tw

namespace tw {
// Joins a child to a parent without attaching or waking it. For a parent still outside the scene,
// that happens when `adopt` later walks the whole tree.
void Scene::linkDetached(GameObject& parent, std::unique_ptr<GameObject> child) {
  child->transform_.parent_ = &parent.transform_;
  child->transform_.dirty_ = false;
  child->transform_.markDirty();
  parent.children_.push_back(std::move(child));
}
}  // namespace tw
