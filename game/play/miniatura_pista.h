#pragma once
// A small turning model of a track in the track menu: built from the track's map code with the
// same placement as a match, stripped to its looks (no colliders, triggers or behaviours), in
// the track's own colours, and placed in front of the menu camera where its icon's rectangle
// sits on screen. The shown track's icon and its two neighbours each carry one, and the main
// menu shows the daily track beside its button.

#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Partida;

class MiniaturaPista : public tw::ComponentOf<MiniaturaPista, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "MiniaturaPista";

  Handle<Partida> MPartidas;
  Handle<GameObject> Camara;   // the menu camera the model stands in front of
  Handle<GameObject> Rotulo;   // shown while a model is (a caption; may be empty)
  int Desplazamiento = 0;      // which track: the shown one plus this
  bool Diaria = false;         // the daily track instead (none until one was drawn)
  float Giro = 40;             // degrees per real second about the vertical
  float Inclinacion = -30;     // degrees the model leans toward the camera, to show its top
  float Distancia = 16;        // world units in front of the camera
  float Relleno = 0.9f;        // share of the icon's width the model's length fills
  std::string CodigoMostrado;  // the code of the model on show; empty for none

  void describe(tw::Fields& f) override;
  void update() override;
  void onDisable() override { quitar(); }
  void onDestroy() override { quitar(); }

 private:
  bool aLaVista() const;
  std::string codigoQueToca() const;
  void construir(const std::string& codigo);
  void colocar();
  void quitar();

  Handle<GameObject> soporte_;  // turns in front of the camera; the track hangs below it, centred
  float radio_ = 1;             // the track's size, from its centre
  float angulo_ = 0;
};

}  // namespace tiltway
