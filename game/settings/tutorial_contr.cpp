/*
 * Runs the tutorial as a chain of steps in which each panel sets what the Next button does after
 * it: empezar, SiguientePaso, tienda, ranking, Creador, cerrar. The first two lock Next, and
 * update() fills the images and unlocks it. Text, models and the shop scene are switched by hand
 * at each step, so a step must also hide what earlier ones showed. The difficulty buttons are
 * separate and only store a ball speed.
 */
#include "game/settings/tutorial_contr.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/settings/configuracion.h"

namespace tiltway {

namespace {
constexpr Vec3 kCamaraTutorial{10, 4.7f, 1};
constexpr Vec3 kGiroMovil{90, 180, 0};
constexpr Vec3 kSitioMovil{0, 0.26f, 1.43f};
}  // namespace

void TutorialContr::describe(tw::Fields& f) {
  f.field("movil", movil);
  f.field("primerTuto", primerTuto);
  f.field("Camara", Camara);
  f.field("Animacion", Animacion);
  f.field("Informacion", Informacion);
  f.field("Mano", Mano);
  f.field("manosEjesXZ", manosEjesXZ);
  f.field("manoSuperior", manoSuperior);
  f.field("Siguiente", Siguiente);
  f.field("SiguienteImg", SiguienteImg);
  f.field("flechaImg", flechaImg);
  f.field("tutorialTerminado", tutorialTerminado);
  f.field("abrirTutoInterrogacion", abrirTutoInterrogacion);
  f.field("menuTuto", menuTuto);
  f.field("menuInical", menuInical);
  f.field("menuDificultad", menuDificultad);
  f.field("facilBu", facilBu);
  f.field("NormalBu", NormalBu);
  f.field("DificilBu", DificilBu);
  f.field("ConfigCode", ConfigCode);
  f.field("EscenarioTienda", EscenarioTienda);
  f.field("RenderBola", RenderBola);
  f.field("Bolas", Bolas);
  f.field("Gyro", Gyro);
  f.field("ControlRankings", ControlRankings);
  f.field("idioma", idioma);
  f.field("Lgyro", Lgyro);
  f.field("LTactil", LTactil);
  f.field("LGyroTactil", LGyroTactil);
  f.field("Ltienda", Ltienda);
  f.field("Lranking", Lranking);
  f.field("creador", creador);
  f.operation("IniciarTutorial", [this] { IniciarTutorial(); });
  f.operation("IniciarTutorialPolitica", [this] { IniciarTutorialPolitica(); });
  f.operation("SiguientePaso", [this] { SiguientePaso(); });
  f.operation("DificultadFacil", [this] { DificultadFacil(); });
  f.operation("DificultadNormal", [this] { DificultadNormal(); });
  f.operation("DificultadDificil", [this] { DificultadDificil(); });
}

// These are the handlers before any tutorial has run; empezar() replaces the one on Next, while
// the others stay.
void TutorialContr::start() {
  if (Siguiente) Siguiente->onClick.add([this] { SiguientePaso(); });
  if (abrirTutoInterrogacion) abrirTutoInterrogacion->onClick.add([this] { IniciarTutorial(); });
  if (facilBu) facilBu->onClick.add([this] { DificultadFacil(); });
  if (NormalBu) NormalBu->onClick.add([this] { DificultadNormal(); });
  if (DificilBu) DificilBu->onClick.add([this] { DificultadDificil(); });
}

// The lock counts game time, so a frozen game (scale 0) never unlocks Next.
void TutorialContr::update() {
  if (tutorialTerminado || !flechaImg) return;
  // flechaImg alone decides when the lock ends. At 60 steps a second each adds 0.2 / 60, about
  // 0.0033, so it takes some 300 steps; Next opens on the update after the image is full.
  if (flechaImg->fillAmount < 1) {
    const float paso = kLlenadoPorSegundo * engine().time().deltaTime;
    flechaImg->fillAmount += paso;
    if (SiguienteImg) SiguienteImg->fillAmount += paso;
  } else if (Siguiente) {
    Siguiente->interactable = true;
  }
}

// True empties both images and locks Next; false fills them and opens it at once.
void TutorialContr::BottonTutoTime(bool accion) {
  const float llenado = accion ? 0.f : 1.f;
  if (flechaImg) flechaImg->fillAmount = llenado;
  if (SiguienteImg) SiguienteImg->fillAmount = llenado;
  if (Siguiente) Siguiente->interactable = !accion;
  engine().log().line("Botton en cargar");
}

void TutorialContr::IniciarTutorial() { empezar(true); }
void TutorialContr::IniciarTutorialPolitica() { empezar(false); }

// The flag must be set before the run, as cerrar() reads it to choose where the tutorial ends.
void TutorialContr::empezarPrimerTutorial() {
  primerTuto = true;
  IniciarTutorialPolitica();
}

// Clearing tutorialTerminado lets update() run the lock again. The language is read once here and
// serves every panel of this run. When the stored scheme is not read, Gyro keeps the value it
// already had.
void TutorialContr::empezar(bool leerEsquema) {
  tutorialTerminado = false;
  BottonTutoTime(true);
  auto& store = almacen(engine());
  idioma = claves::leer(store, claves::Idioma);
  if (Camara) Camara->transform().setPosition(kCamaraTutorial);
  // The scheme in use, once the player has one; the first run always explains touch.
  if (leerEsquema && claves::leer(store, claves::Privacidad) == 1) Gyro = claves::leer(store, claves::Gyro);
  activar(manoSuperior, false);
  siguienteHace(&TutorialContr::SiguientePaso);
  ocultar(menuInical);  // the panel's Next and the menu's buttons would overlap
  mostrar(menuTuto);
  activar(movil, true);
  activar(Mano, false);
  // Only 1 selects tilt, which animates the phone; any other value shows the touch hands beside a
  // phone at rest.
  if (Gyro == 1) {
    activar(manoSuperior, false);
    activar(manosEjesXZ, false);
    animar(true);
    texto(Lgyro);
  } else {
    animar(false);
    posarMovil();
    texto(LTactil);
    activar(manosEjesXZ, true);
  }
}

// The second panel locks Next afresh. The animation stops before posarMovil(), so it does not go
// on moving the phone out of its resting pose.
void TutorialContr::SiguientePaso() {
  BottonTutoTime(true);
  animar(false);
  if (Gyro == 1) {
    activar(Mano, true);
    activar(manoSuperior, false);
  } else {
    activar(Mano, false);
    activar(manoSuperior, true);
  }
  activar(manosEjesXZ, false);
  texto(LGyroTactil);
  posarMovil();
  siguienteHace(&TutorialContr::tienda);
}

void TutorialContr::tienda() {
  tutorialTerminado = true;
  // With tutorialTerminado set, update() returns early and would no longer unlock Next, so it is
  // opened here and stays open for the remaining panels.
  if (Siguiente) Siguiente->interactable = true;
  activar(EscenarioTienda, true);
  startRoutine(CambiarMaterial());
  texto(Ltienda);
  for (auto* o : {&movil, &Mano, &manoSuperior, &manosEjesXZ}) activar(*o, false);
  siguienteHace(&TutorialContr::ranking);
}

// Cycles through the looks until ranking() stops it; with five of them a full round takes 15 s.
tw::Routine TutorialContr::CambiarMaterial() {
  for (;;) {
    for (tw::Material* m : Bolas) {
      // The renderer's whole material list becomes this single look.
      if (RenderBola) RenderBola->materials.assign(1, m);
      co_await tw::WaitRealSeconds{kSegundosPorAspecto};
    }
    // With no looks the inner loop never waits, so without this exit the outer loop would spin
    // forever and hang the game.
    if (Bolas.empty()) co_return;
  }
}

void TutorialContr::ranking() {
  activar(Mano, false);
  stopAllRoutines();  // the showcase ball keeps its last look
  for (auto* o : {&manoSuperior, &manosEjesXZ, &EscenarioTienda}) activar(*o, false);
  texto(Lranking);
  siguienteHace(&TutorialContr::Creador);
}

void TutorialContr::Creador() {
  activar(Mano, false);
  activar(manoSuperior, false);
  texto(creador);
  siguienteHace(&TutorialContr::cerrar);
}

void TutorialContr::cerrar() {
  if (primerTuto) engine().log().line("datos valorar");
  activar(EscenarioTienda, false);
  activar(movil, false);
  ocultar(menuTuto);
  // The first run goes on to the rankings menu and leaves the main menu hidden. Clearing the flag
  // makes later runs end in the main menu.
  if (primerTuto) {
    if (ControlRankings) ControlRankings->abrirMenu();
    primerTuto = false;
  } else {
    mostrar(menuInical);
  }
  siguienteHace(&TutorialContr::SiguientePaso);
}

// setOnly replaces the previous click handler, so one click advances exactly one step; adding
// instead would run the old steps as well.
void TutorialContr::siguienteHace(void (TutorialContr::*paso)()) {
  if (Siguiente) Siguiente->onClick.setOnly([this, paso] { (this->*paso)(); });
}

void TutorialContr::posarMovil() {
  if (!movil) return;
  movil->transform().setLocalEulerAngles(kGiroMovil);
  movil->transform().setLocalPosition(kSitioMovil);
}

void TutorialContr::animar(bool activa) {
  if (Animacion) Animacion->activa = activa;
}

void TutorialContr::texto(const std::string& clave) {
  if (Informacion) Informacion->text = textoDe(engine(), clave, idioma);
}

// The difficulty flag has no save of its own: the ball speed's save a line above carries it
// only if written first, so it is written first.
void TutorialContr::elegirDificultad(float velocidad) {
  auto& store = almacen(engine());
  // The live value changes along with the stored one, so the next reader of vBola does not have to
  // reload the settings.
  if (ConfigCode) ConfigCode->vBola = velocidad;
  claves::escribir(store, claves::DificultadEstablecida, 1);
  claves::escribir(store, claves::VBola, velocidad);
  store.save();
  ocultar(menuDificultad);
  mostrar(menuInical);
}

}  // namespace tiltway
