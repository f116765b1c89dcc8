#pragma once
// What a behaviour keeps for itself while it runs (an ad it owns, a check under way, a demo's
// track): a copy of the behaviour (a template instanced) starts with a fresh one, so no two
// objects ever share it or answer the same events. It is used as the T it holds.

namespace tiltway {

template <class T>
struct SinCopia : T {
  using T::T;
  using T::operator=;
  SinCopia() = default;
  SinCopia(const SinCopia&) : T() {}
  SinCopia& operator=(const SinCopia&) { return *this; }
};

}  // namespace tiltway
