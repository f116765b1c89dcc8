/*
 * Turns a kind of map-code fault, or the lack of a daily track, into a pair of text keys, looks
 * both up in the stored language and shows them on a panel. Both public show methods end in
 * mostrarTextos and differ only in the keys they pass. The close button, connected in awake, and
 * the "cerrar" operation lead to the same cerrar.
 */
#include "game/play/aviso_codigo.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/textos.h"

namespace tiltway {

void AvisoCodigo::describe(tw::Fields& f) {
  f.field("Titulo", Titulo);
  f.field("Texto", Texto);
  f.field("Cerrar", Cerrar);
  f.field("LTituloCodigo", LTituloCodigo);
  f.field("LTituloDiaria", LTituloDiaria);
  f.field("LVacio", LVacio);
  f.field("LSinPuntoYComa", LSinPuntoYComa);
  f.field("LSinGuion", LSinGuion);
  f.field("LColorNoNumerico", LColorNoNumerico);
  f.field("LColorFueraDeRango", LColorFueraDeRango);
  f.field("LModuloNoNumerico", LModuloNoNumerico);
  f.field("LModuloFueraDeRango", LModuloFueraDeRango);
  f.field("LInicioNoPrimero", LInicioNoPrimero);
  f.field("LFinNoUltimo", LFinNoUltimo);
  f.field("LDemasiadosModulos", LDemasiadosModulos);
  f.field("LSinPartidaDiaria", LSinPartidaDiaria);
  f.field("ultimoAviso", ultimoAviso);
  f.operation("cerrar", [this] { cerrar(); });
  f.operation("mostrarSinPartidaDiaria", [this] { mostrarSinPartidaDiaria(); });
}

void AvisoCodigo::awake() {
  if (Cerrar) {
    // The listener holds a handle, not this, and tests it on each click, so a click after the
    // component is gone does nothing.
    Handle<AvisoCodigo> yo(this);
    Cerrar->onClick.add([yo] {
      if (yo) yo->cerrar();
    });
  }
}

const std::string& AvisoCodigo::motivo(ErrorCodigo error) const {
  switch (error) {
    case ErrorCodigo::Vacio:
      return LVacio;
    case ErrorCodigo::SinPuntoYComa:
      return LSinPuntoYComa;
    case ErrorCodigo::SinGuion:
      return LSinGuion;
    case ErrorCodigo::ColorNoNumerico:
      return LColorNoNumerico;
    case ErrorCodigo::ColorFueraDeRango:
      return LColorFueraDeRango;
    case ErrorCodigo::ModuloNoNumerico:
      return LModuloNoNumerico;
    case ErrorCodigo::ModuloFueraDeRango:
      return LModuloFueraDeRango;
    case ErrorCodigo::InicioNoPrimero:
      return LInicioNoPrimero;
    case ErrorCodigo::FinNoUltimo:
      return LFinNoUltimo;
    case ErrorCodigo::DemasiadosModulos:
      return LDemasiadosModulos;
    // No default case, so a compiler can warn when a new ErrorCodigo lacks a text. Ninguno falls
    // through to the return below, which gives LVacio.
    case ErrorCodigo::Ninguno:
      break;
  }
  return LVacio;
}

void AvisoCodigo::mostrar(ErrorCodigo error) { mostrarTextos(LTituloCodigo, motivo(error)); }

void AvisoCodigo::mostrarSinPartidaDiaria() { mostrarTextos(LTituloDiaria, LSinPartidaDiaria); }

void AvisoCodigo::mostrarTextos(const std::string& titulo, const std::string& texto) {
  // Read on every show, so a changed language applies from the next message.
  const int idioma = claves::leer(almacen(engine()), claves::Idioma);
  if (Titulo) Titulo->text = textoDe(engine(), titulo, idioma);
  // Stored before the label is tested, so the field and the log get the text even with no Texto
  // label.
  ultimoAviso = textoDe(engine(), texto, idioma);
  if (Texto) Texto->text = ultimoAviso;
  engine().log().line("aviso: " + ultimoAviso);
  gameObject().setActive(true);
  // The qualifier is needed: a plain mostrar would find the member that takes an ErrorCodigo.
  tiltway::mostrar(gameObject());
}

void AvisoCodigo::cerrar() { tiltway::ocultar(gameObject()); }

}  // namespace tiltway
