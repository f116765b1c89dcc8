#pragma once
// A camera rig the device's gyroscope turns: the camera sits under a level container and takes
// the gyroscope's attitude as its own turn every frame. Without a gyroscope the camera keeps
// its own rotation.

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Giroscopio : public tw::ComponentOf<Giroscopio, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Giroscopio";

  Handle<tw::Slider> slider1, slider2, slider3;  // set with the scene, not used by the rig
  Handle<GameObject> cameraContainer;            // the container made when the rig starts

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;
  bool gyroActivo() const { return gyroEnabled; }

 private:
  bool EnableGyro();
  bool gyroEnabled = false;
  Quat rot{1, 0, 0, 0};  // attitude correction
};

}  // namespace tiltway
