#include "game/common/campos_ajenos.h"
#include "engine/core/fields.h"

#include <cassert>
#include <string>

namespace tiltway {

namespace {

// A reference that names an object without the expected field or operation: the scene is
// wired wrong. Said once per object and name, so a fault met every frame fills no log.
void faltaEn(const tw::GameObject& obj, std::string_view que, std::string_view nombre) {
  obj.engine().log().once("wiring: " + obj.path() + " has no " + std::string(que) + " " + std::string(nombre));
  assert(!"a reference names an object without the field or operation it is used for");
}

}  // namespace

void* campoAjeno(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::FieldKind tipo) {
  if (!obj) return nullptr;
  for (auto& c : obj->components()) {
    tw::Fields f = c->fields();
    const tw::FieldInfo* info = f.findField(nombre);
    if (info && info->kind == tipo) return info->ptr;
  }
  faltaEn(*obj, "field", nombre);
  return nullptr;
}

bool llamar(const tw::Handle<tw::GameObject>& obj, std::string_view nombre) {
  if (!obj) return false;
  for (auto& c : obj->components())
    if (c->runOperation(nombre)) return true;
  faltaEn(*obj, "operation", nombre);
  return false;
}

}  // namespace tiltway
