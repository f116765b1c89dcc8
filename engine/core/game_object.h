/*
 * Defines the node of the scene tree, which owns its children and components through unique_ptr,
 * so destroying an object destroys everything below it. Lookups return plain pointers that own
 * nothing, and nullptr when there is no match. An object's own active switch is kept apart from
 * the cached result that also takes in its ancestors.
 */
#pragma once
// Game objects: a name, a tag, activation, a transform, children and components.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace tw {

class GameObject : public Object {
 public:
  explicit GameObject(Engine& engine, std::string name = {});
  // Components and the transform refer back to this object, so it must stay at one address; this
  // also rules out moving it.
  GameObject(const GameObject&) = delete;
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);
  bool inScene() const { return inScene_; }  // false for templates
  bool destroyed() const { return destroyPending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const;
  std::size_t childCount() const { return children_.size(); }
  // The index is not checked: i must be below childCount().
  GameObject& child(std::size_t i) const { return *children_[i]; }
  // Finds a descendant by name or by a path "a/b/c" of names below this object.
  GameObject* findChild(std::string_view nameOrPath) const;

  // Components. A component added to a live object joins the scene at once.
  Component& addComponent(std::unique_ptr<Component> c);
  // Builds the component in place and hands it to the overload above. The reference survives later
  // additions, because growing the vector moves only the owning pointers.
  template <class T, class... A>
  T& addComponent(A&&... a) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<A>(a)...)));
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
  }
  // Looks at this object first, then depth first through the children, inactive ones included.
  template <class T>
  T* getComponentInChildren() const;
  // Appends to `out` without clearing it, parents before their children.
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out) const;
  Component* getComponentByType(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Text of this object's path from its root, "a/b/c".
  std::string path() const;

 private:
  friend class Scene;
  friend class Transform;
  void refreshActivation(bool runHooks);

  Engine* engine_;
  std::string name_;
  std::string tag_;
  bool active_ = true;
  // Cached by refreshActivation: active_ combined with the parent's own cached value.
  bool activeInHierarchy_ = true;
  bool inScene_ = false;
  bool destroyPending_ = false;
  Transform transform_{*this};
  // Members are destroyed in reverse order, so components go first, then children, while
  // transform_ still exists.
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (auto* t = componentAs<T>(c.get())) out.push_back(t);
  for (auto& ch : children_) ch->getComponentsInChildren(out);
}

}  // namespace tw
