// The seasonal event's prizes: 70 tickets on 25 December and 6 January, and the event ball,
// offered in the prize panel that the event's gift box opens on a track.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/economy/imagen.h"
#include "game/economy/recompensa_diaria.h"

namespace tiltway {

void RecompensaDiaria::Premio25y6() {
  if ((dia == 25 || dia == 6) && claves::leer(almacen(engine()), claves::navidad(ano, dia)) == 0) {
    mostrarImagen(premio, billetes);
    if (TipoPremio) TipoPremio->text = textoDe(engine(), LBilletes, idioma);
    activar(botonRecojerGo, true);
    nPremio = 1;
  }
}

void RecompensaDiaria::PremioFinal() {
  if (claves::leer(almacen(engine()), claves::navidadFinal(ano, dia)) == 0) {
    mostrarImagen(premio, Bola);
    if (TipoPremio) TipoPremio->text = textoDe(engine(), LBola, idioma);
    activar(botonRecojerGo, true);
    nPremio = 2;
  }
}

void RecompensaDiaria::recojerPremioNa() {
  tw::SettingsStore& store = almacen(engine());
  if (nPremio == 1) {
    claves::escribir(store, claves::navidad(ano, dia), 1);
    ocultar(MenuRecogerPremio);
    Cartera(store).sumar(Moneda::Billetes, kBilletesEvento);
    store.save();
  } else if (nPremio == 2) {
    claves::escribir(store, claves::navidadFinal(ano, dia), 1);
    ocultar(MenuRecogerPremio);
    claves::escribir(store, claves::N6, 1);
    store.save();
  }
  nPremio = 0;  // collected: a second press while the panel closes takes nothing more
}

void RecompensaDiaria::InfoeventoConfirmado() { ocultar(InfoDelEventoGo); }

void RecompensaDiaria::abrirPremioEvento() {
  if (!EnEvento || dia == 0) return;  // no event, or no network date in this run
  nPremio = 0;
  activar(botonRecojerGo, false);
  if ((dia == 25 && mes == 12) || (dia == 6 && mes == 1)) Premio25y6();
  if (nPremio == 0 && claves::leer(almacen(engine()), claves::N6) == 0) PremioFinal();
  if (nPremio != 0) mostrar(MenuRecogerPremio);
}

}  // namespace tiltway
