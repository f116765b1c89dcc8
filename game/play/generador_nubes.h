#pragma once
// The sky scenery: once, when its object is created, the generator scatters clouds around
// itself. Each cloud is an instance of the cloud template (a root that circles, rootNube, with
// the cloud sprite as its first child) at its own distance, tilt, size, grey and speed.

#include <string>
#include <vector>

#include "game/common/common.h"

namespace tiltway {

class GeneradorNubes : public tw::ComponentOf<GeneradorNubes, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "GeneradorNubes";

  Handle<GameObject> nube;         // cloud template
  std::vector<std::string> nubes;  // cloud pictures to choose from
  int nNubes = 0;
  int maxVariacionColor = 0;  // largest darkening of a cloud's grey below 255
  int maxDistance = 100;      // exclusive
  int minDistance = 75;       // inclusive
  float maxScale = 6;
  float minScale = 3;
  float maxSpeed = 6;  // degrees per second of game time
  float minSpeed = 3;
  Handle<GameObject> nubeContainer;  // parent of the clouds: this object unless set

  void describe(tw::Fields& f) override;
  void awake() override;

 private:
  void crearNube(GameObject& padre);
};

}  // namespace tiltway
