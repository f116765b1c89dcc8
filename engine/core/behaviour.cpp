/*
 * Switches behaviours on and off with their hooks, and forwards routines and delayed calls to the
 * engine's scheduler with this behaviour as their owner.
 */
#include "engine/core/core.h"

namespace tw {

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Outside the live scene or on an inactive object only the flag changes, and no hook runs.
  if (!hasOwner() || !gameObject().inScene() || !gameObject().activeInHierarchy()) return;
  if (on && !enabledHookDone_) {
    // A behaviour that was disabled until now may not have woken yet, and awake must come before
    // onEnable.
    if (!awoken_) {
      awoken_ = true;
      awake();
    }
    // Set before the hook, so an onEnable that disables its own behaviour still gets the matching
    // onDisable.
    enabledHookDone_ = true;
    onEnable();
  } else if (!on && enabledHookDone_) {
    enabledHookDone_ = false;
    onDisable();
  }
}

// The owner test comes first because gameObject() dereferences the owner.
bool Behaviour::isActiveAndEnabled() const { return enabled_ && hasOwner() && gameObject().activeInHierarchy(); }

void Behaviour::startRoutine(Routine r) { engine().routines().start(*this, std::move(r)); }
void Behaviour::stopAllRoutines() { engine().routines().stopAll(*this); }
void Behaviour::invoke(std::string_view operation, float seconds) {
  engine().routines().invoke(*this, operation, seconds);
}
void Behaviour::cancelInvoke(std::string_view operation) { engine().routines().cancelInvoke(*this, operation); }
bool Behaviour::isInvoking(std::string_view operation) const {
  return engine().routines().isInvoking(*this, operation);
}

}  // namespace tw
