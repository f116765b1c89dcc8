#pragma once
// The gyroscope test view: six coloured, labelled panels around the origin, one on each axis
// direction, seen by a camera the gyroscope turns, with the attitude, the screen orientation
// and the screen width written over them.

#include <array>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Giroscopio2 : public tw::ComponentOf<Giroscopio2, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Giroscopio2";

  std::vector<Handle<GameObject>> quads;  // the six panels, made when the view starts
  // The label picture of each panel: plus x, plus y, plus z, neg x, neg y, neg z.
  std::vector<std::string> labels;
  std::vector<Handle<tw::Label>> lineas;  // the overlay's three lines, top to bottom

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;

  // The device's right-handed attitude in the scene's left-handed convention.
  static Quat GyroToTrelio(Quat q) { return Quat(-q.w, q.x, q.y, -q.z); }

 private:
  GameObject& createQuad(const GameObject& quad, Vec3 pos, Vec3 rot, const std::string& name, tw::Color col,
                         const std::string& t);
  void GyroModifyCamera();
  void escribirLineas();
};

}  // namespace tiltway
