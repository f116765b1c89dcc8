/*
 * Builds six panels at start by cloning one temporary quad, then in each update turns the camera
 * by the converted gyroscope attitude and rewrites the overlay text. The panels stand one unit
 * from the origin and the camera is moved onto the origin, so turning alone brings each into view.
 * The table order of the panels is also the order in which labels are matched to them.
 */
#include "game/control/giroscopio2.h"

#include <cstdio>

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/render/render.h"

namespace tiltway {

namespace {
struct Panel {
  const char* nombre;
  Vec3 posicion;
  Vec3 angulos;
  tw::Color color;
};
// One panel on each axis direction, facing the origin.
constexpr Panel kPaneles[6] = {
    {"plus x", {1, 0, 0}, {0, 90, 0}, {0.9f, 0.1f, 0.1f, 1}}, {"plus y", {0, 1, 0}, {-90, 0, 0}, {0.1f, 0.9f, 0.1f, 1}},
    {"plus z", {0, 0, 1}, {0, 0, 0}, {0.1f, 0.1f, 0.9f, 1}},  {"neg x", {-1, 0, 0}, {0, -90, 0}, {0.9f, 0.5f, 0.5f, 1}},
    {"neg y", {0, -1, 0}, {90, 0, 0}, {0.5f, 0.9f, 0.5f, 1}}, {"neg z", {0, 0, -1}, {0, 180, 0}, {0.5f, 0.5f, 0.9f, 1}},
};
}  // namespace

void Giroscopio2::describe(tw::Fields& f) {
  f.field("quads", quads);
  f.field("labels", labels);
  f.field("lineas", lineas);
}

void Giroscopio2::start() {
  if (auto* camara = gameObject().getComponent<tw::Camera>()) {
    // Colour channels run from 0 to 1, so the 0-255 values are divided by 255 as floats; integer
    // division would give 0.
    camara->backgroundColor = tw::Color{49 / 255.f, 77 / 255.f, 121 / 255.f, 1};
    camara->clearFlags = "color";
  }
  gameObject().transform().setPosition({0, 0, 0});
  auto& plantilla = engine().scene().create("Quad");
  plantilla.addComponent<tw::MeshRenderer>().mesh = "quad";
  // Handles from an earlier start are dropped, so the list holds just the six panels made below.
  quads.clear();
  for (std::size_t i = 0; i < 6; ++i) {
    const Panel& p = kPaneles[i];
    // A panel beyond the end of labels gets an empty texture name instead of an out-of-range read.
    quads.emplace_back(
        &createQuad(plantilla, p.posicion, p.angulos, p.nombre, p.color, i < labels.size() ? labels[i] : ""));
  }
  // The template has served its purpose once the six copies exist; left alive it would remain in
  // the scene as a seventh quad.
  engine().scene().destroy(plantilla);
}

GameObject& Giroscopio2::createQuad(const GameObject& quad, Vec3 pos, Vec3 rot, const std::string& name, tw::Color col,
                                    const std::string& t) {
  auto& panel = engine().scene().instantiate(quad);
  panel.transform().setPosition(pos);
  panel.transform().setEulerAngles(rot);
  panel.setName(name);
  // Each panel has a material of its own: the colour and the label are its alone.
  tw::Material& material = engine().material("Giroscopio2/" + name);
  material.color = col;
  material.texture = t;
  panel.getComponent<tw::MeshRenderer>()->setMaterial(&material);
  // Adds 0.25 on each axis rather than multiplying, so a scale of 1 becomes 1.25.
  panel.transform().setLocalScale(panel.transform().localScale() + Vec3(0.25f));
  return panel;
}

void Giroscopio2::update() {
  GyroModifyCamera();
  escribirLineas();
}

void Giroscopio2::GyroModifyCamera() {
  // GyroToTrelio turns an identity attitude (w 1) into w -1, which is the same rotation, so a
  // device at rest in its reference pose leaves the camera unturned.
  if (auto* input = engine().service<tw::Input>())
    gameObject().transform().setRotation(GyroToTrelio(input->state().gyroscopeAttitude));
}

void Giroscopio2::escribirLineas() {
  auto* input = engine().service<tw::Input>();
  auto* plataforma = engine().service<tw::Platform>();
  if (!input || !plataforma) return;
  const int ancho = static_cast<int>(input->state().screenSize.x);
  // Integer division: a width of 1170 gives size 29, and a width under 40 gives 0.
  const int letra = ancho / 40;
  const Quat q = input->state().gyroscopeAttitude;
  char actitud[96];
  // Prints the raw device attitude, before conversion, with w last although Quat's constructor
  // takes it first.
  std::snprintf(actitud, sizeof actitud, "(%.3f, %.3f, %.3f, %.3f)", q.x, q.y, q.z, q.w);
  const std::string textos[3] = {"Orientation: " + std::string(tw::orientationName(plataforma->orientation())),
                                 "input.gyro.attitude: " + std::string(actitud),
                                 "iphone width/font: " + std::to_string(ancho) + " : " + std::to_string(letra)};
  // Stops at the shorter of the two lists, so extra labels keep their text and missing ones are
  // not touched.
  for (std::size_t i = 0; i < lineas.size() && i < 3; ++i) {
    if (!lineas[i]) continue;
    lineas[i]->text = textos[i];
    lineas[i]->fontSize = static_cast<float>(letra);
  }
}

}  // namespace tiltway
