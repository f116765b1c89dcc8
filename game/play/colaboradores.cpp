/*
 * Reaches a component's bool fields and operations by their declared names, without knowing its
 * class. Each call walks the object's components in order and stops at the first match; reading
 * and writing share conCampoBool, which passes the field itself to a small function.
 */
#include "game/play/colaboradores.h"

namespace tiltway {

namespace {

// The first declared field of that name and kind on any component of the object.
template <class Fn>
bool conCampoBool(const tw::Handle<tw::GameObject>& obj, std::string_view campo, Fn&& fn) {
  if (!obj) return false;
  for (auto& c : obj->components()) {
    tw::Fields f = c->fields();
    const tw::FieldInfo* info = f.findField(campo);
    // A field of the right name but another kind is passed over and the search goes on; this check
    // is what makes the cast to bool valid.
    if (info && info->kind == tw::FieldKind::Bool) {
      fn(*static_cast<bool*>(info->ptr));
      return true;
    }
  }
  return false;
}

}  // namespace

bool llamarOperacion(const tw::Handle<tw::GameObject>& obj, std::string_view operacion) {
  if (!obj) return false;
  for (auto& c : obj->components()) {
    tw::Fields f = c->fields();
    if (const tw::OperationInfo* op = f.findOperation(operacion)) {
      op->run({});
      return true;
    }
  }
  return false;
}

bool fijarCampoBool(const tw::Handle<tw::GameObject>& obj, std::string_view campo, bool valor) {
  return conCampoBool(obj, campo, [&](bool& v) { v = valor; });
}

bool leerCampoBool(const tw::Handle<tw::GameObject>& obj, std::string_view campo, bool porDefecto) {
  // Stays at porDefecto when no component declares the field.
  bool r = porDefecto;
  conCampoBool(obj, campo, [&](bool& v) { r = v; });
  return r;
}

}  // namespace tiltway
