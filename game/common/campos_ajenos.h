#pragma once
// Fields and operations that content names rather than code: the ads' reward listeners
// ("Object.operation" in the scene file) and the tests that read a field by its scene name.
// Collaborators the code knows are typed references to a base class of the lower folder instead
// (game/play/colaboradores_partida.h, for one). An empty reference is skipped quietly; a set
// reference whose object declares no such field or operation is a wiring fault: one log line
// names it (once), and debug builds stop at an assertion.

#include <string_view>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tiltway {

// The member behind the first field called `nombre` of kind `tipo` on any component of `obj`.
// Valid for as long as that component lives; nullptr when there is none.
void* campoAjeno(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::FieldKind tipo);

template <class T>
T* campoDe(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::FieldKind tipo) {
  return static_cast<T*>(campoAjeno(obj, nombre, tipo));
}

// Runs the operation `nombre` of the first component of `obj` that declares it.
bool llamar(const tw::Handle<tw::GameObject>& obj, std::string_view nombre);

}  // namespace tiltway
