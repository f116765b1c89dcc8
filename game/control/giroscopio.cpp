/*
 * Mounts the camera under a container made at start and, if the input service reports a gyroscope,
 * turns it by the device's attitude in each update. Start must run first: it makes the container
 * that both EnableGyro and update rely on.
 */
#include "game/control/giroscopio.h"

#include "engine/core/fields.h"
#include "engine/input/input.h"

namespace tiltway {

void Giroscopio::describe(tw::Fields& f) {
  f.field("slider1", slider1);
  f.field("slider2", slider2);
  f.field("slider3", slider3);
  f.field("cameraContainer", cameraContainer);
  f.field("gyroEnabled", gyroEnabled);
}

void Giroscopio::start() {
  auto& camara = gameObject().transform();
  auto& contenedor = engine().scene().create("Camera Container");
  contenedor.transform().setPosition(camara.position());
  camara.setParent(&contenedor.transform());
  cameraContainer = Handle<GameObject>(&contenedor);
  // EnableGyro dereferences cameraContainer, so the handle has to be set before this call.
  gyroEnabled = EnableGyro();
}

bool Giroscopio::EnableGyro() {
  auto* input = engine().service<tw::Input>();
  if (!input || !input->state().gyroscopePresent) return false;
  input->state().gyroscopeEnabled = true;
  cameraContainer->transform().setEulerAngles({0, 0, 0});
  rot = Quat(0, 0, 0, 1);  // w 0, z 1: half a turn about forward
  return true;
}

// The container is levelled every frame, so only the gyroscope turns the camera.
void Giroscopio::update() {
  if (!cameraContainer) return;
  cameraContainer->transform().setEulerAngles({0, 0, 0});
  auto* input = engine().service<tw::Input>();
  // The product applies rot first, in the camera's own frame, and the attitude after it.
  if (gyroEnabled && input) gameObject().transform().setLocalRotation(input->state().gyroscopeAttitude * rot);
}

}  // namespace tiltway
