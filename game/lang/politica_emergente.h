#pragma once
// The first start: the language from the device (or the player's choice when the device speaks
// neither Spanish nor English), then the privacy notice, whose acceptance starts the first
// tutorial. Later starts go straight to the main menu, or to the difficulty choice while none
// was made.

#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class politicaEmergente : public tw::ComponentOf<politicaEmergente, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "politicaEmergente";

  int politicaAceptada = 0;  // "privacidad"
  int idioma = 0;            // the language chosen here
  Handle<GameObject> menuInicial, menuPrivacidad, selecionIdioma, MenuDificultad;
  Handle<tw::Button> Espanol, ingles, BCerrarIdioma, aceptar;
  Handle<tw::Label> TCerrarIdioma, idiomaSeleccionado;
  Handle<GameObject> lenguaje;    // the localisation (Lenguage), reloaded after a change
  Handle<GameObject> TutoControl;  // the tutorial (TutorialContr)

  void describe(tw::Fields& f) override;
  void awake() override;
  void start() override;

  void PonerEspanol();
  void PonerIngles();
  void cerrarIdioma();
  void AceptarPolitica();

 private:
  void guardarIdioma(int nuevo, const char* aviso);
  void fijarGyro(int gyro, bool primerTuto);
  void confirmarIdioma();
};

}  // namespace tiltway
