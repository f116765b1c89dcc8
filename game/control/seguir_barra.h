#pragma once
// In-match controls that belong to the in-match bar: they grow and shrink with it (it hides on
// a fall, on victory and on leaving the track) and step aside while the pause panel is up.
// Sits on the container of those controls.

#include "game/common/common.h"

namespace tiltway {

class SeguirBarra : public tw::ComponentOf<SeguirBarra, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "SeguirBarra";

  Handle<GameObject> Barra;  // the in-match bar whose scale this container takes
  Handle<GameObject> Pausa;  // while this is active, the container is hidden

  void describe(tw::Fields& f) override;
  void update() override;
};

}  // namespace tiltway
