#pragma once
// Systems take part in the frame; the registry makes components by type name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fwd.h"

namespace tw {

// Systems are the engine modules that take part in the frame (input, physics, tweens,
// rendering). The frame runs: frame start (before the frame's clock is read) -> input -> fixed physics steps ->
// after-physics (trigger events)
// -> behaviour updates -> due routines and delayed calls -> animate (tweens) -> render ->
// end-of-frame routines -> deferred destroys.

class System {
 public:
  virtual ~System() = default;
  virtual void onFrameStart(Engine&) {}
  virtual void onInput(Engine&) {}
  virtual void onFixedStep(Engine&, float /*dt*/) {}
  virtual void onAfterPhysics(Engine&) {}
  virtual void onAnimate(Engine&) {}
  virtual void onRender(Engine&) {}
};

// Makes components by type name (the scene file names them).
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  void add() {
    add(T::kTypeName, [] { return std::make_unique<T>(); });
  }
  void add(std::string_view typeName, Factory f) { factories_[std::string(typeName)] = std::move(f); }
  std::unique_ptr<Component> make(std::string_view typeName) const;
  bool has(std::string_view typeName) const { return factories_.count(std::string(typeName)) > 0; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace tw
