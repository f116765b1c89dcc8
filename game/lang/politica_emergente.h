#pragma once
// The first start: the language from the device (or the player's choice when the device speaks
// neither Spanish nor English), then the privacy notice, whose acceptance starts the first
// tutorial. Later starts go straight to the main menu, or to the difficulty choice while none
// was made.

#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

// The tutorial (game/control), as the first start hands over to it.
class TutorialDelPrimerInicio : public tw::Behaviour {
 public:
  virtual void fijarEsquema(int gyro) = 0;  // the control scheme it explains: 1 tilt, 0 touch
  // After the privacy notice: the first tutorial, which ends in the rankings menu's name entry.
  virtual void empezarPrimerTutorial() = 0;
};

class Lenguage;

class politicaEmergente : public tw::ComponentOf<politicaEmergente, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "politicaEmergente";

  int politicaAceptada = 0;  // "privacidad"
  int idioma = 0;            // the language chosen here
  Handle<GameObject> menuInicial, menuPrivacidad, selecionIdioma, MenuDificultad;
  Handle<tw::Button> Espanol, ingles, BCerrarIdioma, aceptar;
  Handle<tw::Label> TCerrarIdioma, idiomaSeleccionado;
  Handle<Lenguage> lenguaje;                    // the localisation, reloaded after a change
  Handle<TutorialDelPrimerInicio> TutoControl;  // the tutorial

  void describe(tw::Fields& f) override;
  void awake() override;
  void start() override;

  void PonerEspanol();
  void PonerIngles();
  void cerrarIdioma();
  void AceptarPolitica();

 private:
  void escribirIdioma(int nuevo, const char* aviso);  // stored and logged
  void guardarIdioma(int nuevo, const char* aviso);   // ... and every label follows
  void confirmarIdioma();

  bool esquemaPendiente_ = false;  // the tutorial learns the device's scheme in start
};

}  // namespace tiltway
