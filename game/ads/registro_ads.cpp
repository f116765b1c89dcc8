// The component types of the ads, for scene files.
#include "game/ads/registro_ads.h"
#include "game/ads/anuncios.h"
#include "game/ads/anuncios_genericos.h"
#include "game/ads/sitio_banner.h"

namespace tiltway {

void registrarAds(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<Anuncios>();
  r.add<AnunciosGenericos>();
  r.add<SitioBanner>();
}

}  // namespace tiltway
