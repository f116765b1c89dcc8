#pragma once
// A link button: opens one web address in the browser. The address is the build setting the
// object names (the store page, the privacy page), so a deployment changes it without a new
// scene; a fixed `Url` serves where no setting is named.

#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class AbrirUrls : public tw::ComponentOf<AbrirUrls, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "AbrirUrls";

  std::string Url;        // the address to open
  std::string ajusteUrl;  // the build setting that holds it ("storePage"); empty: `Url` as it is

  void describe(tw::Fields& f) override;
  void awake() override;
  void onDestroy() override;
  void AbrirUrlDada();

 private:
  Handle<tw::Button> boton_;
  int manejador_ = 0;
};

}  // namespace tiltway
