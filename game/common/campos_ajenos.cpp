#include "game/common/campos_ajenos.h"

namespace tiltway {

void* campoAjeno(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::FieldKind tipo) {
  if (!obj) return nullptr;
  for (auto& c : obj->components()) {
    tw::Fields f = c->fields();
    const tw::FieldInfo* info = f.findField(nombre);
    if (info && info->kind == tipo) return info->ptr;
  }
  return nullptr;
}

bool fijarReferencia(const tw::Handle<tw::GameObject>& obj, std::string_view nombre, tw::Component& componente) {
  if (!obj) return false;
  for (auto& c : obj->components()) {
    tw::Fields f = c->fields();
    const tw::FieldInfo* info = f.findField(nombre);
    if (info && info->kind == tw::FieldKind::Component) {
      info->setAt(0, &componente);
      return true;
    }
  }
  return false;
}

bool llamar(const tw::Handle<tw::GameObject>& obj, std::string_view nombre) {
  if (!obj) return false;
  for (auto& c : obj->components()) {
    tw::Fields f = c->fields();
    if (const tw::OperationInfo* op = f.findOperation(nombre)) {
      op->run({});
      return true;
    }
  }
  return false;
}

}  // namespace tiltway
