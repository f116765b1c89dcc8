/*
 * Keeps each object's cached active flag in step with its ancestors and turns changes into awake,
 * onEnable and onDisable calls. setActive and setParent both end in refreshActivation, which walks
 * the subtree from the top down; addComponent runs the hooks itself for a behaviour joining an
 * active object in the scene. Outside the scene, flags change without hooks.
 */
#include "engine/core/core.h"

#include <algorithm>

namespace tw {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
  auto* p = transform_.parent();
  return p ? &p->gameObject() : nullptr;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  refreshActivation(inScene_);
}

// Recomputes the cached active-in-hierarchy flag below this object and runs the enable and
// disable hooks where it changed.
void GameObject::refreshActivation(bool runHooks) {
  // Reads the parent's cached flag, so each object must store its own before visiting its
  // children. An active child of an inactive parent gets true && false and counts as inactive.
  GameObject* p = parent();
  bool now = active_ && (!p || p->activeInHierarchy_);
  bool was = activeInHierarchy_;
  activeInHierarchy_ = now;
  if (runHooks && now != was) {
    // Goes by index because a hook that adds a component can reallocate the vector, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (now) {
          // awake comes before the first onEnable, and runs even for a disabled behaviour.
          if (!b->awoken_) {
            b->awoken_ = true;
            b->awake();
          }
          if (b->enabled_ && !b->enabledHookDone_) {
            b->enabledHookDone_ = true;
            b->onEnable();
          }
        } else if (b->enabledHookDone_) {
          b->enabledHookDone_ = false;
          b->onDisable();
        }
      }
      c->onActiveChanged(now);
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation(runHooks);
}

GameObject* GameObject::findChild(std::string_view nameOrPath) const {
  auto slash = nameOrPath.find('/');
  // For "a/b/c" this takes the first direct child named "a" and searches it for "b/c"; a later
  // sibling also named "a" is not tried.
  if (slash != std::string_view::npos) {
    GameObject* first = nullptr;
    for (auto& c : children_)
      if (c->name_ == nameOrPath.substr(0, slash)) {
        first = c.get();
        break;
      }
    return first ? first->findChild(nameOrPath.substr(slash + 1)) : nullptr;
  }
  // Direct children win over deeper descendants of the same name.
  for (auto& c : children_)
    if (c->name_ == nameOrPath) return c.get();
  for (auto& c : children_)
    if (auto* f = c->findChild(nameOrPath)) return f;
  return nullptr;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
  // Set before any hook runs, since transform() and engine() go through owner_.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (inScene_) {
    ref.onAttach();
    if (auto* b = dynamic_cast<Behaviour*>(&ref)) engine_->scene().behaviourAdded(*b);
    if (activeInHierarchy_) {
      if (auto* b = dynamic_cast<Behaviour*>(&ref)) {
        b->awoken_ = true;
        b->awake();
        if (b->enabled_) {
          b->enabledHookDone_ = true;
          b->onEnable();
        }
      }
    }
  }
  return ref;
}

Component* GameObject::getComponentByType(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->typeName() == typeName) return c.get();
  return nullptr;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (auto* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
  return p;
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

// Reparenting moves ownership of the object between the old and new parent (or the scene's
// roots), keeping its world pose unless asked not to.
void Transform::setParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  GameObject& go = gameObject();
  Scene& scene = go.engine().scene();
  // The world pose has to be read while the old parent is still in place.
  Vec3 wp = position();
  Quat wr = rotation();
  std::unique_ptr<GameObject> self = scene.detach(go);
  if (!self) return;  // a detached root owned by someone else
  parent_ = newParent;
  if (newParent)
    newParent->gameObject().children_.push_back(std::move(self));
  else
    scene.roots_.push_back(std::move(self));
  if (keepWorldPose) {
    dirty_ = false;
    markDirty();
    setPositionAndRotation(wp, wr);
  } else {
    dirty_ = false;
    markDirty();
  }
  // The new ancestors may differ in activation, so the subtree's flags are worked out again.
  go.refreshActivation(go.inScene_);
}

}  // namespace tw
