#pragma once
// Components: the parts of a game object (behaviours, bodies, renderers, widgets), each
// copied whole when a template is instanced.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/fwd.h"
#include "engine/core/object.h"

namespace tw {

// The arguments of a public operation run by name (engine/core/fields.h declares operations).
using OperationArgs = std::span<const std::string>;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o) {}
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  bool hasOwner() const { return owner_ != nullptr; }

  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // Declares fields and operations by name; see Fields (engine/core/fields.h, which only the
  // sources that declare or read fields include).
  virtual void describe(Fields&) {}
  Fields fields();
  // Runs the operation `name` when this component declares one (false when it does not),
  // collecting only that operation rather than the whole declaration.
  bool runOperation(std::string_view name, OperationArgs args = {});
  bool hasOperation(std::string_view name);

  // Engine-level hooks for non-behaviour components (physics bodies, renderers, widgets).
  virtual void onAttach() {}  // the object joined the live scene
  virtual void onDetach() {}  // the object is being destroyed
  virtual void onActiveChanged(bool /*activeInHierarchy*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
};

// Gives a component class its type name and copying for template instancing:
//   class Coin : public ComponentOf<Coin, Behaviour> { static constexpr std::string_view kTypeName = "Coin"; };
template <class Derived, class Base>
class ComponentOf : public Base {
 public:
  std::string_view typeName() const override { return Derived::kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// `c` as a T, or nullptr. A final component type is told by its exact type, which costs far
// less than a dynamic_cast's search of the class tree: the renderer and the widget layer ask
// every object of the scene every frame, and a long track has thousands.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

}  // namespace tw
