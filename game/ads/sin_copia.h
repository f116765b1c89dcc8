#pragma once
// An ad a behaviour owns: a copy of the behaviour (a template instanced) starts without one and
// makes its own, so no two objects ever answer the same ad's events.

#include <memory>

namespace tiltway {

template <class T>
struct SinCopia {
  std::unique_ptr<T> p;
  SinCopia() = default;
  SinCopia(const SinCopia&) {}
  SinCopia& operator=(const SinCopia&) { return *this; }
  T* operator->() const { return p.get(); }
  T* get() const { return p.get(); }
  explicit operator bool() const { return p != nullptr; }
};

}  // namespace tiltway
