/*
 * Serves two kinds of ad from one component. The reward kind loads a video in start, shows it on a
 * click, calls the listeners when the reward is earned and loads a fresh ad when the video closes.
 * The banner kind only initialises the service in start; its banner exists between activarBanner
 * and desactivarBanner. With no ad service no ad is made.
 */
#include "game/ads/anuncios_genericos.h"

#include "engine/core/fields.h"
#include "game/common/campos_ajenos.h"

namespace tiltway {

tw::AdService* servicioAnuncios(Engine& e) { return e.service<tw::AdService>(); }

void AnunciosGenericos::describe(tw::Fields& f) {
  f.field("tipoAnuncio", tipoAnuncio);
  f.field("id_add", id_add);
  f.field("activicacionReward", activicacionReward);
  f.field("visualizazionCompletada", visualizazionCompletada);
  f.operation("activarRewardedGenerico", [this] { activarRewardedGenerico(); });
  f.operation("activarBanner", [this] { activarBanner(); });
  f.operation("desactivarBanner", [this] { desactivarBanner(); });
}

// id_add wins over both build settings; a tipoAnuncio other than reward falls to the banner unit.
std::string AnunciosGenericos::unidad() const {
  if (!id_add.empty()) return id_add;
  return engine().config().get(tipoAnuncio == reward ? "adRewardedUnit" : "adBannerUnit");
}

void AnunciosGenericos::start() {
  tw::AdService* servicio = servicioAnuncios(engine());
  if (!servicio) return;
  servicio->initialize([] {});
  if (tipoAnuncio != reward) return;
  if (activicacionReward) {
    Handle<AnunciosGenericos> yo(this);
    activicacionReward->onClick.add([yo] {
      if (yo) yo->activarRewardedGenerico();
    });
  }
  cargarRewardGenerico(unidad());
}

// A new ad object for every showing.
void AnunciosGenericos::cargarRewardGenerico(const std::string& id) {
  tw::AdService* servicio = servicioAnuncios(engine());
  if (!servicio) return;
  rewardedAdGenerico = servicio->makeRewarded(id);
  rewardedAdGenerico->onEarnedReward = [this](const tw::AdReward&) { darPremioRewardGenerico(); };
  rewardedAdGenerico->onClosed = [this] { HandleRewardedAdClosedGenerico(); };
  rewardedAdGenerico->load();
}

void AnunciosGenericos::activarRewardedGenerico() {
  if (rewardedAdGenerico && rewardedAdGenerico->isLoaded()) rewardedAdGenerico->show();
}

void AnunciosGenericos::darPremioRewardGenerico() {
  for (const std::string& destino : visualizazionCompletada) {
    // Splits at the last dot, so the object part may hold dots itself: "A.B.abrir" gives object
    // "A.B" and operation "abrir". An entry with no dot is skipped.
    const auto punto = destino.rfind('.');
    if (punto == std::string::npos) continue;
    Handle<GameObject> obj(engine().scene().find(destino.substr(0, punto)));
    llamar(obj, destino.substr(punto + 1));
  }
}

void AnunciosGenericos::HandleRewardedAdClosedGenerico() { cargarRewardGenerico(unidad()); }

void AnunciosGenericos::activarBanner() {
  // Takes the old banner down first, so a second call replaces it rather than leaving two.
  desactivarBanner();
  tw::AdService* servicio = servicioAnuncios(engine());
  if (!servicio) return;
  banner_ = servicio->makeBanner(unidad(), {468, 60}, tw::AdPosition::Bottom);
  banner_->load();
}

void AnunciosGenericos::desactivarBanner() {
  if (!banner_) return;
  banner_->destroy();
  banner_.reset();
}

}  // namespace tiltway
