/*
 * Runs the first start in two phases: awake picks the panel to open from the stored acceptance,
 * and start passes the control scheme to the tutorial. Without an acceptance, awake opens the
 * privacy notice and either stores the device's language or opens the language choice, whose
 * buttons store a language and refresh the texts. AceptarPolitica ends this path by saving the
 * acceptance and starting the tutorial. The settings store carries language and acceptance over to
 * the next run.
 */
#include "game/lang/politica_emergente.h"

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/lang/lenguage.h"

namespace tiltway {

void politicaEmergente::describe(tw::Fields& f) {
  f.field("politicaAceptada", politicaAceptada);
  f.field("idioma", idioma);
  f.field("menuInicial", menuInicial);
  f.field("menuPrivacidad", menuPrivacidad);
  f.field("selecionIdioma", selecionIdioma);
  f.field("MenuDificultad", MenuDificultad);
  f.field("Espanol", Espanol);
  f.field("ingles", ingles);
  f.field("BCerrarIdioma", BCerrarIdioma);
  f.field("aceptar", aceptar);
  f.field("TCerrarIdioma", TCerrarIdioma);
  f.field("idiomaSeleccionado", idiomaSeleccionado);
  f.field("lenguaje", lenguaje);
  f.field("TutoControl", TutoControl);
  f.operation("PonerEspanol", [this] { PonerEspanol(); });
  f.operation("PonerIngles", [this] { PonerIngles(); });
  f.operation("cerrarIdioma", [this] { cerrarIdioma(); });
  f.operation("AceptarPolitica", [this] { AceptarPolitica(); });
}

void politicaEmergente::awake() {
  if (Espanol) Espanol->onClick.add([this] { PonerEspanol(); });
  if (ingles) ingles->onClick.add([this] { PonerIngles(); });
  if (BCerrarIdioma) BCerrarIdioma->onClick.add([this] { cerrarIdioma(); });
  auto& store = almacen(engine());
  politicaAceptada = claves::leer(store, claves::Privacidad);
  if (politicaAceptada != 0) {
    // Accepted at an earlier run but no difficulty set yet: the choice takes the main menu's
    // place. Otherwise the panels stay as the scene has them.
    if (claves::leer(store, claves::DificultadEstablecida) == 0) {
      ocultar(menuInicial);
      mostrar(MenuDificultad);
    }
    esquemaPendiente_ = true;  // the tutorial is told in start: it may not have woken yet
    return;
  }
  ocultar(menuInicial);
  mostrar(menuPrivacidad);
  auto* plataforma = engine().service<tw::Platform>();
  // Without a platform service the text is empty and matches neither code, so the player is asked.
  const std::string sistema = plataforma ? plataforma->systemLanguage() : std::string();
  // Only stored here: the labels take it when the localisation starts.
  if (sistema == "es")
    escribirIdioma(tiltway::Espanol, "Catellano");
  else if (sistema == "en")
    escribirIdioma(tiltway::Ingles, "ingles");
  else
    mostrar(selecionIdioma);  // nothing stored until the player chooses
}

void politicaEmergente::start() {
  if (aceptar) aceptar->onClick.add([this] { AceptarPolitica(); });
  // The flag is set only when the notice was accepted before; on a first start AceptarPolitica
  // fixes the scheme itself. A missing input service counts as no gyroscope.
  if (esquemaPendiente_ && TutoControl) {
    auto* input = engine().service<tw::Input>();
    TutoControl->fijarEsquema(input && input->state().gyroscopePresent ? 1 : 0);
  }
  esquemaPendiente_ = false;
}

// Saves at once, so the language is kept even if the game closes before the notice is accepted.
void politicaEmergente::escribirIdioma(int nuevo, const char* aviso) {
  idioma = nuevo;
  auto& store = almacen(engine());
  claves::escribir(store, claves::Idioma, idioma);
  store.save();
  engine().log().line(std::to_string(idioma));
  engine().log().line(aviso);
}

// The language is stored before the texts are refreshed, so a refresh that reads the store finds
// the new one.
void politicaEmergente::guardarIdioma(int nuevo, const char* aviso) {
  escribirIdioma(nuevo, aviso);
  if (lenguaje)
    lenguaje->CargarIdioma();
  else
    refrescarTextos(engine());
}

void politicaEmergente::PonerEspanol() {
  guardarIdioma(tiltway::Espanol, "Catellano");
  confirmarIdioma();
}

void politicaEmergente::PonerIngles() {
  guardarIdioma(tiltway::Ingles, "ingles");
  confirmarIdioma();
}

// "Cerrar" / "Close" and the confirmation, in the language just chosen.
void politicaEmergente::confirmarIdioma() {
  // Reads idioma, so guardarIdioma must have run first, as in both callers.
  if (TCerrarIdioma) TCerrarIdioma->text = textoDe(engine(), "TCerrarIdioma", idioma);
  if (idiomaSeleccionado) idiomaSeleccionado->text = textoDe(engine(), "idiomaSeleccionado", idioma);
}

void politicaEmergente::cerrarIdioma() { ocultar(selecionIdioma); }

void politicaEmergente::AceptarPolitica() {
  auto& store = almacen(engine());
  // The first tutorial begins with touch, even on a device with a gyroscope.
  claves::escribir(store, claves::Gyro, 0);
  store.save();
  if (TutoControl) TutoControl->fijarEsquema(0);
  // Saved after the scheme: if the game stops between the two saves, the next start shows the
  // notice again.
  claves::escribir(store, claves::Privacidad, 1);
  store.save();
  politicaAceptada = 1;
  if (TutoControl) TutoControl->empezarPrimerTutorial();
  ocultar(menuPrivacidad);
}

}  // namespace tiltway
