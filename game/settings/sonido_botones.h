#pragma once
// Every button and toggle of the game clicks: when the scene has started, each one in it and in
// its templates (panels and rows made later) that has no click sound of its own gets one.

#include <string>

#include "engine/core/core.h"

namespace tiltway {

class SonidoBotones : public tw::ComponentOf<SonidoBotones, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "SonidoBotones";
  std::string sonido = "click";  // the sound table's name for a button's click

  void describe(tw::Fields& f) override;
  void start() override;
  void ponerEn(tw::GameObject& raiz);  // gives the click to every button and toggle under raiz
};

}  // namespace tiltway
