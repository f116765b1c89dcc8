#pragma once
// Behaviours: the game's features, with their hooks, routines and delayed calls by name.

#include <string_view>

#include "engine/core/component.h"

namespace tw {

// Behaviours are the game's features. Hook order: awake (once, when first active) -> onEnable
// -> start (once, before the first update) -> update (every frame while enabled and active)
// -> onDisable (when disabled or deactivated) -> onDestroy. Objects of one load wake in file
// order, so awake and the first onEnable touch only the behaviour itself and what it holds;
// other behaviours are read from start on (docs/scene-files.md, "The lifecycle of a behaviour").
class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The physics layer calls these after its step, never from inside the solver.
  virtual void onTriggerEnter(GameObject& /*other*/) {}
  virtual void onTriggerExit(GameObject& /*other*/) {}

  // Step-wise routines owned by this behaviour; they end when it is destroyed.
  void startRoutine(Routine r);
  void stopAllRoutines();
  // Calls the operation declared under `operation` after `seconds` of game time.
  void invoke(std::string_view operation, float seconds);
  void cancelInvoke(std::string_view operation);  // empty: all of this behaviour
  bool isInvoking(std::string_view operation) const;

 private:
  friend class Scene;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledHookDone_ = false;  // onEnable ran and onDisable has not yet
};

}  // namespace tw
