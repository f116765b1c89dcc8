#pragma once
// Ads for whoever needs one: of kind `reward` a rewarded video whose earned reward raises
// `visualizazionCompletada` (listeners "Object.operation" set with the scene); of kind `banner`
// the 468x60 match banner at the bottom of the screen that the match flow switches on and off.

#include <memory>

#include "engine/platform/ads.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/sin_copia.h"
#include "game/play/colaboradores_partida.h"

namespace tiltway {

class AnunciosGenericos : public tw::ComponentOf<AnunciosGenericos, BannerDePartida> {
 public:
  static constexpr std::string_view kTypeName = "AnunciosGenericos";
  enum tipoAnuncioEnum : int { banner = 0, reward = 1 };

  int tipoAnuncio = banner;
  std::string id_add;  // empty: the build setting of the kind (adBannerUnit, adRewardedUnit)
  Handle<tw::Button> activicacionReward;
  std::vector<std::string> visualizazionCompletada;  // "Object.operation" listeners

  void describe(tw::Fields& f) override;
  void start() override;

  void activarRewardedGenerico();
  void cargarRewardGenerico(const std::string& id);
  void darPremioRewardGenerico();
  void HandleRewardedAdClosedGenerico();
  void activarBanner() override;
  void desactivarBanner() override;

  tw::BannerAd* bannerActual() const { return banner_.get(); }

 private:
  std::string unidad() const;

  SinCopia<std::unique_ptr<tw::RewardedAd>> rewardedAdGenerico;
  SinCopia<std::unique_ptr<tw::BannerAd>> banner_;
};

// The ad service of the running game; nullptr in a game that has none (no ads then).
tw::AdService* servicioAnuncios(Engine& e);

}  // namespace tiltway
