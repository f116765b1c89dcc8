#pragma once
// Fields and operations of collaborators that are plain object references, for features whose
// class lives in a folder above the caller or does not exist yet (the ads, the localisation):
// reached through the names their components declare. An empty reference is skipped quietly;
// a set reference whose object declares no such field or operation is a wiring fault: one log
// line names it (once), and debug builds stop at an assertion.

#include <string_view>

#include "engine/core/core.h"

namespace tiltway {

// The member behind the first field called `nombre` of kind `tipo` on any component of `obj`.
// Valid for as long as that component lives; nullptr when there is none.
void* campoAjeno(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::FieldKind tipo);

template <class T>
T* campoDe(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::FieldKind tipo) {
  return static_cast<T*>(campoAjeno(obj, nombre, tipo));
}

// Points the component reference field `nombre` of `obj` at `componente`. False when missing.
bool fijarReferencia(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::Component& componente);

// Runs the operation `nombre` of the first component of `obj` that declares it.
bool llamar(const tw::Handle<tw::GameObject>& obj, std::string_view nombre);

}  // namespace tiltway
