#pragma once
// Lifts the in-match controls it sits on above the match banner while the banner is on screen,
// so the banner at the bottom centre never covers a checkpoint or skill button. Sits on a
// full-screen container with a RectLayout; back in place as soon as the banner goes.

#include "game/ads/anuncios_genericos.h"
#include "game/common/common.h"

namespace tiltway {

class SitioBanner : public tw::ComponentOf<SitioBanner, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "SitioBanner";

  Handle<AnunciosGenericos> Banner;  // the match banner's object
  float alto = 60;                   // how far up the controls go, in reference pixels

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;

 private:
  float baseY_ = 0;  // the layout's own offset, kept while the controls are lifted
};

}  // namespace tiltway
