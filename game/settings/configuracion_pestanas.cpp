// The settings menu's tabs, the control-scheme list and the language buttons.
#include <string>

#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/lang/lenguage.h"
#include "game/settings/configuracion.h"

namespace tiltway {

namespace {
// The text lookups in controles() run only for these two values; any other idioma leaves the
// scheme list empty.
bool idiomaConocido(int idioma) { return idioma == Espanol || idioma == Ingles; }

}  // namespace

// The open tab's panel shows and its button stands out; the others hide.
void Configuracion::mostrarPestana(const Handle<GameObject>& pestana) {
  // i walks BotonesPestanas in step with the panels, so both must keep the same order; a short
  // list or an empty button only loses the colour.
  std::size_t i = 0;
  for (auto* p : {&MGeneral, &MControles, &Midioma, &MPrivacidad}) {
    const bool abierta = *p == pestana.get();
    if (abierta)
      mostrar(*p);
    else
      ocultar(*p);
    if (i < BotonesPestanas.size() && BotonesPestanas[i])
      BotonesPestanas[i]->color = abierta ? ColorPestanaAbierta : ColorPestana;
    ++i;
  }
}

void Configuracion::general() { mostrarPestana(MGeneral); }
void Configuracion::idiomas() { mostrarPestana(Midioma); }
void Configuracion::privacidad() { mostrarPestana(MPrivacidad); }

// Rebuilds the scheme list on each opening, so its texts follow the current idioma. An option's
// position is the stored Gyro value: 0 touch, 1 tilt. Without a gyroscope only touch is offered
// and 0 is written before the last read, which therefore hides the sensitivity slider.
void Configuracion::controles() {
  mostrarPestana(MControles);
  auto& store = almacen(engine());
  if (tipoRot) tipoRot->options.clear();
  Opciones.clear();
  engine().log().line(std::to_string(claves::leer(store, claves::Gyro)));
  const bool giroscopio = hayGiroscopio();
  if (idiomaConocido(idioma)) {
    Opciones.push_back(textoDe(engine(), LOpcionTactil, idioma));
    if (giroscopio) Opciones.push_back(textoDe(engine(), LOpcionGiro, idioma));
  }
  if (!giroscopio) claves::escribir(store, claves::Gyro, 0);  // saved with the next save
  if (tipoRot) {
    tipoRot->options = Opciones;
    // Showing the stored scheme is not a choice by the player, so the list's change handlers stay
    // quiet.
    tipoRot->setValueWithoutNotify(giroscopio ? claves::leer(store, claves::Gyro) : 0);
  }
  mostrarSliderSensibilidad(claves::leer(store, claves::Gyro));
}

void Configuracion::mostrarSliderSensibilidad(int gyro) {
  if (gyro != 0)
    mostrar(SliderSensivilidad);
  else
    ocultar(SliderSensivilidad);
}

void Configuracion::GuardarDatosGyro() {
  auto& store = almacen(engine());
  // The list index is stored as it is, so reordering the options would change what saved values
  // mean.
  claves::escribir(store, claves::Gyro, valorLista());
  store.save();
  mostrarSliderSensibilidad(claves::leer(store, claves::Gyro));
}

void Configuracion::espanol() { elegirIdioma(Espanol, "Catellano"); }
void Configuracion::ingles() { elegirIdioma(Ingles, "ingles"); }

// The choice is saved before the texts reload; without a controller they are refreshed directly.
void Configuracion::elegirIdioma(int nuevo, const char* aviso) {
  idioma = nuevo;
  auto& store = almacen(engine());
  claves::escribir(store, claves::Idioma, idioma);
  store.save();
  engine().log().line(std::to_string(idioma));
  if (IdiomaCode)
    IdiomaCode->CargarIdioma();
  else
    refrescarTextos(engine());
  engine().log().line(aviso);
}

}  // namespace tiltway
