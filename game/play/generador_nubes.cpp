/*
 * Fills the sky once, in awake, with nNubes copies of the template. Each copy's root gets a random
 * speed and tilt, while picture, grey, size and distance go to its first child, the drawing.
 */
#include "game/play/generador_nubes.h"

#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "engine/render/render.h"
#include "game/play/root_nube.h"

namespace tiltway {

void GeneradorNubes::describe(tw::Fields& f) {
  f.field("nube", nube);
  f.field("nubes", nubes);
  f.field("nNubes", nNubes);
  f.field("maxVariacionColor", maxVariacionColor);
  f.field("maxDistance", maxDistance);
  f.field("minDistance", minDistance);
  f.field("maxScale", maxScale);
  f.field("minScale", minScale);
  f.field("maxSpeed", maxSpeed);
  f.field("minSpeed", minSpeed);
  f.field("nubeContainer", nubeContainer);
}

void GeneradorNubes::awake() {
  if (!nube) return;
  GameObject& padre = nubeContainer ? *nubeContainer : gameObject();
  for (int i = 0; i < nNubes; ++i) crearNube(padre);
}

void GeneradorNubes::crearNube(GameObject& padre) {
  tw::Random& azar = engine().random();
  GameObject& n = engine().scene().instantiate(*nube, &padre.transform());
  const float velocidad = azar.range(minSpeed, maxSpeed);
  if (auto* giro = n.getComponent<rootNube>()) giro->velocidad = velocidad;
  const float x = azar.range(-10.f, 10.f);
  const float y = azar.range(0.f, 360.f);
  const float z = azar.range(-40.f, 40.f);
  n.transform().setLocalEulerAngles({x, y, z});
  // A template without a child still gets its speed and tilt; there is just no drawing to dress.
  if (n.childCount() == 0) return;

  GameObject& dibujo = n.child(0);
  auto* sprite = dibujo.getComponent<tw::SpriteRenderer>();
  if (sprite && !nubes.empty())
    sprite->sprite = nubes[static_cast<std::size_t>(azar.range(0, static_cast<int>(nubes.size()) - 1))];
  // One value serves all three channels, so the cloud stays neutral: a variation of 55 gives 200
  // to 255, about 0.78 to 1.
  const float gris = static_cast<float>(azar.range(255 - maxVariacionColor, 255)) / 255.f;
  if (sprite) sprite->color = {gris, gris, gris, 1};
  const float s = azar.range(minScale, maxScale);
  dibujo.transform().setLocalScale({s, s, s});
  // Whole-number ranges include both ends, hence the -1: the defaults give 75 to 99.
  const int d = azar.range(minDistance, maxDistance - 1);
  dibujo.transform().setLocalPosition({-static_cast<float>(d), 0, 0});
}

}  // namespace tiltway
