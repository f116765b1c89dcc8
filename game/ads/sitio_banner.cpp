/*
 * Shifts a layout's vertical offset while the banner is visible.
 */
#include "game/ads/sitio_banner.h"
#include "engine/core/fields.h"

namespace tiltway {

void SitioBanner::describe(tw::Fields& f) {
  f.field("Banner", Banner);
  f.field("alto", alto);
}

void SitioBanner::start() {
  if (auto* r = gameObject().getComponent<tw::RectLayout>()) baseY_ = r->offset.y;
}

void SitioBanner::update() {
  auto* r = gameObject().getComponent<tw::RectLayout>();
  if (!r || !Banner) return;
  const tw::BannerAd* b = Banner->bannerActual();
  // Computed from baseY_ each time, so lifts never add up: 10 becomes 70, then 10 again.
  r->offset.y = baseY_ + (b && b->visible() ? alto : 0);
}

}  // namespace tiltway
