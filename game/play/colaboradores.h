#pragma once
// Collaborators of the match flow that are plain object references (the daily reward, the ads,
// the checkpoints, the ranking boards): they are reached through the fields and operations their
// components declare, by name, so an empty reference or an object without that behaviour does
// nothing.

#include <string_view>

#include "engine/core/core.h"

namespace tiltway {

// Runs the operation `operacion` of the first component of `obj` that declares it.
// False when the reference is empty or nothing there declares it.
bool llamarOperacion(const tw::Handle<tw::GameObject>& obj, std::string_view operacion);

// Writes or reads a true/false field declared by a component of `obj`.
bool fijarCampoBool(const tw::Handle<tw::GameObject>& obj, std::string_view campo, bool valor);
bool leerCampoBool(const tw::Handle<tw::GameObject>& obj, std::string_view campo, bool porDefecto);

}  // namespace tiltway
