/*
 * Looks label keys up in the scene's text table and has the labels rewrite themselves. Each lookup
 * finds the table object again and scans its flat list of strings from the start, so nothing is
 * cached between scenes.
 */
#include "game/common/textos.h"

#include "game/common/common.h"

namespace tiltway {

namespace {
constexpr std::size_t kColumnas = 3;  // key, Spanish, English

void refrescarEn(tw::GameObject& obj) {
  for (auto& c : obj.components())
    if (auto* texto = dynamic_cast<TextoTraducible*>(c.get())) texto->aplicar();
  // Recurses through the children, so labels nested at any depth are reached from the scene's
  // roots.
  for (std::size_t i = 0; i < obj.childCount(); ++i) refrescarEn(obj.child(i));
}
}  // namespace

std::vector<std::string> textosDe(tw::Engine& e, std::string_view clave) {
  tw::GameObject* obj = e.scene().find(kObjetoTextos);
  if (!obj) return {};
  const TablaDeTextos* tabla = obj->getComponent<TablaDeTextos>();
  if (!tabla) return {};
  const std::vector<std::string>& filas = tabla->filasDeTextos();
  // Stops before an incomplete last row: with 7 strings, rows start at 0 and 3 and string 6 is
  // ignored.
  for (std::size_t i = 0; i + kColumnas <= filas.size(); i += kColumnas)
    if (filas[i] == clave) return {filas[i + 1], filas[i + 2]};
  return {};
}

std::string textoDe(tw::Engine& e, std::string_view clave, int idioma) {
  const auto par = textosDe(e, clave);
  return par.empty() ? std::string(clave) : textoEn(par, idioma);
}

void refrescarTextos(tw::Engine& e) {
  for (auto& raiz : e.scene().roots()) refrescarEn(*raiz);
}

}  // namespace tiltway

namespace tiltway {
std::vector<std::string> categoriasTienda(tw::Engine& e, int idioma) {
  std::vector<std::string> nombres;
  for (int i = 1; i <= kCategoriasTienda; ++i)
    nombres.push_back(textoDe(e, "ventanaTienda" + std::to_string(i), idioma));
  return nombres;
}
}  // namespace tiltway
