#pragma once
// Finding scene objects and their behaviours by name in the game's tests: a missing one fails
// the test with its name instead of crashing it.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace tiltway::prueba {

inline tw::GameObject& objetoEn(tw::Scene& scene, std::string_view nombre) {
  tw::GameObject* o = scene.find(nombre);
  if (!o) throw std::runtime_error("no object " + std::string(nombre));
  return *o;
}

template <class T>
T& componenteEn(tw::Scene& scene, std::string_view nombre) {
  T* c = objetoEn(scene, nombre).getComponent<T>();
  if (!c) throw std::runtime_error("no such component on " + std::string(nombre));
  return *c;
}

// The collaborator behind a handle of a base type, as the class the test knows it is.
template <class T, class U>
T& como(const tw::Handle<U>& h) {
  T* t = dynamic_cast<T*>(h.get());
  if (!t) throw std::runtime_error("the reference holds no " + std::string(T::kTypeName));
  return *t;
}

}  // namespace tiltway::prueba
