#pragma once
// The loading screen: the game starts in a small scene that loads the game scene in the
// background and shows how far it has got, with a bar and a percentage; when the load is done
// the game scene takes over.

#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Loading : public tw::ComponentOf<Loading, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Loading";
  // The platform's load stops here until the new scene is let in.
  static constexpr float kCargaRetenida = 0.9f;

  std::string sceneToLoad;  // scene file, from the assets folder
  Handle<tw::Label> percentText;
  Handle<tw::Image> progressImage;  // drawn by its fill amount

  void describe(tw::Fields& f) override;
  void awake() override;

  // What the screen shows for a load progress p (0..1): "45%" and a bar filled to p; from 0.9
  // on "100%" and a full bar.
  void mostrarProgreso(float p);
  // p × 100 to the nearest whole number, with "%" ("45%"; 0.125 shows "13%").
  static std::string textoPorcentaje(float p);

 private:
  tw::Routine LoadScene();
};

}  // namespace tiltway
