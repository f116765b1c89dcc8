// The settings menu: its declaration, the values read at start, opening, closing and the
// tutorial button.
#include "game/settings/configuracion.h"

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "game/common/claves.h"
#include "game/lang/lenguage.h"

namespace tiltway {

void Configuracion::describe(tw::Fields& f) {
  f.field("menuInicial", menuInicial);
  f.field("Nombre3D", Nombre3D);
  f.field("MenuConfiguracion", MenuConfiguracion);
  f.field("MGeneral", MGeneral);
  f.field("MControles", MControles);
  f.field("Midioma", Midioma);
  f.field("MPrivacidad", MPrivacidad);
  f.field("BotonesPestanas", BotonesPestanas);
  f.field("ColorPestana", ColorPestana);
  f.field("ColorPestanaAbierta", ColorPestanaAbierta);
  f.field("menuAbierto", menuAbierto);
  f.field("idioma", idioma);
  f.field("espanolCon", espanolCon);
  f.field("inglesCon", inglesCon);
  f.field("IdiomaCode", IdiomaCode);
  f.field("CajaNombre", CajaNombre);
  f.field("Nombre", Nombre);
  f.field("velocidadRot", velocidadRot);
  f.field("VeRot", VeRot);
  f.field("Sensibilidad", Sensibilidad);
  f.field("SSensibilidad", SSensibilidad);
  f.field("SliderSensivilidad", SliderSensivilidad);
  f.field("vBola", vBola);
  f.field("SVBola", SVBola);
  f.field("tipoRot", tipoRot);
  f.field("GyroDis", GyroDis);
  f.field("Opciones", Opciones);
  f.field("LOpcionTactil", LOpcionTactil);
  f.field("LOpcionGiro", LOpcionGiro);
  f.operation("abrirConfiguracion", [this] { abrirConfiguracion(); });
  f.operation("cerrarConfiguracion", [this] { cerrarConfiguracion(); });
  f.operation("general", [this] { general(); });
  f.operation("controles", [this] { controles(); });
  f.operation("idiomas", [this] { idiomas(); });
  f.operation("privacidad", [this] { privacidad(); });
  f.operation("GuardarDatosGyro", [this] { GuardarDatosGyro(); });
  f.operation("iniciarTuto", [this] { iniciarTuto(); });
  f.operation("espanol", [this] { espanol(); });
  f.operation("ingles", [this] { ingles(); });
}

// Without an input service the answer is no, so a scene lacking one behaves like a device with no
// gyroscope.
bool Configuracion::hayGiroscopio() const {
  auto* input = engine().service<tw::Input>();
  return input && input->state().gyroscopePresent;
}

// A scene without the scheme list reads as scheme 0, and closing the menu stores that 0 like a
// chosen value.
int Configuracion::valorLista() const { return tipoRot ? tipoRot->value : 0; }

// Wires the language buttons and the scheme list, then loads the stored settings into the fields.
// The sliders are not touched here: abrirConfiguracion() hands them the fields when the menu
// opens.
void Configuracion::start() {
  if (espanolCon) espanolCon->onClick.add([this] { espanol(); });
  if (inglesCon) inglesCon->onClick.add([this] { ingles(); });
  if (tipoRot) tipoRot->onValueChanged.push_back([this](int) { GuardarDatosGyro(); });
  auto& store = almacen(engine());
  velocidadRot = claves::leer(store, claves::VRot);
  Sensibilidad = claves::leer(store, claves::Sensibilidad);
  // The list starts on the stored scheme: closing the menu writes the list back under "Gyro",
  // so starting it anywhere else would undo the player's choice.
  const int esquema =
      store.has(claves::Gyro.nombre) ? claves::leer(store, claves::Gyro) : claves::leer(store, claves::Tactil);
  // The listener added above would run GuardarDatosGyro() on a change, so the stored scheme is put
  // in silently: loading it must not count as the player choosing it.
  if (tipoRot) tipoRot->setValueWithoutNotify(esquema);
  vBola = claves::leer(store, claves::VBola);
  Nombre = claves::leer(store, claves::Name);
  GyroDis = hayGiroscopio() ? 1 : 0;
}

// The controllers read the sliders themselves, live: a replay keeps what they hold.
std::map<std::string, float> Configuracion::ajustesDeControl() const {
  // A slider the scene lacks leaves its key out instead of reporting a zero, and
  // fijarAjustesDeControl() in turn skips a missing key. The keys must stay the same in both
  // methods.
  std::map<std::string, float> a;
  if (VeRot) a["VeRot"] = VeRot->value;
  if (SSensibilidad) a["SSensibilidad"] = SSensibilidad->value;
  if (SVBola) a["SVBola"] = SVBola->value;
  return a;
}

// Puts back what ajustesDeControl() gave. Slider and field are set together because each feeds the
// other: opening the menu copies the fields into the sliders, closing it copies the sliders into
// the fields. Setting one alone would let the stale one win later. A key not in the map leaves
// both as they were.
void Configuracion::fijarAjustesDeControl(const std::map<std::string, float>& ajustes) {
  auto poner = [&](const char* nombre, Handle<tw::Slider>& s, float& campo) {
    auto it = ajustes.find(nombre);
    if (it == ajustes.end()) return;
    if (s) s->value = it->second;
    campo = it->second;
  };
  poner("VeRot", VeRot, velocidadRot);
  poner("SSensibilidad", SSensibilidad, Sensibilidad);
  poner("SVBola", SVBola, vBola);
}

// Mirrors the controls into the fields only while the menu is open; with it closed the fields keep
// their loaded or last read values. The ball speed is not followed here: its field changes when
// leerDeslizadores() runs.
void Configuracion::update() {
  if (!menuAbierto) return;
  if (VeRot) velocidadRot = VeRot->value;
  if (SSensibilidad) Sensibilidad = SSensibilidad->value;
  if (CajaNombre) Nombre = CajaNombre->text;
}

// Fills the controls before the player sees them settle: the name comes fresh from the store, the
// three sliders from the fields, which hold the values of the last start, close or replay setting.
void Configuracion::abrirConfiguracion() {
  auto& store = almacen(engine());
  idioma = claves::leer(store, claves::Idioma);
  if (Nombre3D) escalarA(*Nombre3D, parametrosTween::scale0);
  ocultar(menuInicial);
  mostrar(MenuConfiguracion);
  menuAbierto = true;
  general();
  if (CajaNombre) CajaNombre->text = claves::leer(store, claves::Name);
  if (VeRot) VeRot->setValue(velocidadRot);
  if (SSensibilidad) SSensibilidad->setValue(Sensibilidad);
  if (SVBola) SVBola->setValue(vBola);
}

// Takes the final values on leaving the menu, since the last change may have come after the last
// update(). A control missing from the scene leaves its field alone, so the loaded value is what
// gets saved.
void Configuracion::leerDeslizadores() {
  if (SSensibilidad) Sensibilidad = SSensibilidad->value;
  if (VeRot) velocidadRot = VeRot->value;
  if (SVBola) vBola = SVBola->value;
  if (CajaNombre) Nombre = CajaNombre->text;
}

// The sliders are read before anything is stored, and the scheme is read from the list once, so
// the "Gyro" entry and its copy under RotY get the same number. Once Gyro has been written,
// start() prefers it over Tactil.
void Configuracion::cerrarConfiguracion() {
  if (Nombre3D) escalarA(*Nombre3D, kEscalaTitulo);
  ocultar(MenuConfiguracion);
  mostrar(menuInicial);
  menuAbierto = false;
  ocultar(MGeneral);
  ocultar(MControles);
  ocultar(MPrivacidad);
  leerDeslizadores();
  auto& store = almacen(engine());
  const int esquema = valorLista();
  claves::escribir(store, claves::Gyro, esquema);
  store.save();
  guardarDeslizadores(esquema);
}

// The three sliders and the copy of the scheme list, each saved as it is written.
void Configuracion::guardarDeslizadores(int esquema) {
  auto& store = almacen(engine());
  claves::escribir(store, claves::VRot, velocidadRot);
  store.save();
  claves::escribir(store, claves::VBola, vBola);
  store.save();
  claves::escribir(store, claves::Sensibilidad, Sensibilidad);
  store.save();
  claves::escribir(store, claves::RotY, esquema);
  store.save();
}

// Leaves the menu for the tutorial: unlike cerrarConfiguracion() it does not bring the initial
// menu back, and the panels shrink with a duration of 0 instead of the usual closing. The fields
// are read before guardarDeslizadores() writes them, and the typed name is stored too.
void Configuracion::iniciarTuto() {
  if (Nombre3D) escalarA(*Nombre3D, kEscalaTitulo);
  menuAbierto = false;
  for (auto* panel : {&MenuConfiguracion, &MGeneral, &MControles, &MPrivacidad})
    if (*panel) escalarA(**panel, parametrosTween::scale0, 0);
  leerDeslizadores();
  guardarDeslizadores(valorLista());
  auto& store = almacen(engine());
  claves::escribir(store, claves::Name, Nombre);
  store.save();
}

}  // namespace tiltway
