#pragma once
// Helpers every feature of the game shares: the duration text, the menu tween parameters, the
// language index and small ways to reach the engine services.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tw {
class SettingsStore;
class Tweens;
}  // namespace tw

namespace tiltway {

using tw::Color;
using tw::Engine;
using tw::GameObject;
using tw::Handle;
using tw::Quat;
using tw::Vec2;
using tw::Vec3;

// Duration text of whole seconds: "2min 5s" (no hour part).
struct ControlTiempo {
  static std::string ConvertirTiempo(int Segundos);
  // Day (valorTomar 0), month (1) or year (2) of a network date text "25/12/2020 11:30:00"
  // (leading blanks dropped); 0 when the text has no such part or it is not a decimal number.
  static int fechaEspana(std::string_view textPagina, int valorTomar);
};

// Shared tween parameters: show a menu by scaling it to scale1 over tiempoMenus, hide it by
// scaling to scale0.
struct parametrosTween {
  static constexpr Vec3 scale1{1, 1, 1};
  static constexpr Vec3 scale05{0.5f, 0.5f, 0.5f};
  static constexpr Vec3 scale0{0, 0, 0};
  static constexpr float tiempoMenus = 0.2f;
};

void mostrar(GameObject& menu);  // scale to scale1 over tiempoMenus
void ocultar(GameObject& menu);  // scale to scale0 over tiempoMenus
void escalarA(GameObject& obj, Vec3 escala, float segundos = parametrosTween::tiempoMenus);
inline void mostrar(const Handle<GameObject>& h) {
  if (h) mostrar(*h);
}
inline void ocultar(const Handle<GameObject>& h) {
  if (h) ocultar(*h);
}
inline void activar(const Handle<GameObject>& h, bool on) {
  if (h) h->setActive(on);
}
// The 3D game title is shown at one and a half times the menus' scale.
inline void mostrarTitulo(const Handle<GameObject>& titulo) {
  if (titulo) escalarA(*titulo, parametrosTween::scale1 * 1.5f);
}

// Language index: 0 Spanish, 1 English. A localised text is a two-element array, Spanish first.
enum Idioma : int { Espanol = 0, Ingles = 1 };
const std::string& textoEn(const std::vector<std::string>& L, int idioma);

// Rounding as the timers show it: to the nearest whole number, halves to the even one.
int redondearPar(float v);

// The settings store of the running game (always provided by the app; a memory store in tests).
tw::SettingsStore& almacen(Engine& e);
tw::Tweens& tweens(Engine& e);

}  // namespace tiltway
