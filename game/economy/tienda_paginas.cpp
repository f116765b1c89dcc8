// The shop's pages: what each page shows, paging without wrap-round, and showing an item with
// its look, its price label and its currency icon.
#include "game/common/claves.h"
#include "game/economy/tienda.h"

namespace tiltway {

using namespace catalogo;

// Returns a reference, so paging writes straight into the page's own position. The default branch
// also takes kPaginaObtenerPuntos, so SigBola, AntBola and CambiarBolaMenu return on that page
// before asking for a counter.
int& Tienda::contador(int p) {
  switch (p) {
    case kPaginaNormales:
      return mostradoN;
    case kPaginaPersonalizables:
      return MostradoP;
    case kPaginaEspeciales:
      return MostradoEs;
    default:
      return MostradoCa;
  }
}

int Tienda::articulosEn(int p) const {
  const int n = articulosFijos(p);
  if (p != kPaginaNormales) return n;
  // The extra position exists only while N6 is stored as 1 and no event is running; it then comes
  // last, at n + 1.
  const bool bolaEvento = claves::leer(almacen(engine()), claves::N6) == 1 && !enEvento();
  return bolaEvento ? n + 1 : n;
}

void Tienda::SigBola() {
  const int p = pagina();
  if (p == kPaginaObtenerPuntos) return;
  int& c = contador(p);
  const int n = articulosEn(p);
  // Stops at the last item: with n = 6, a counter of 6 stays there and nothing is redrawn.
  if (c >= n) return;
  ++c;
  // The lower bound matters when CambiarBolaMenu has just taken one off: a counter of 0 goes to
  // -1, comes back to 0 and shows nothing.
  if (c >= 1 && c <= n) mostrarArticulo(p, c);
}

void Tienda::AntBola() {
  const int p = pagina();
  if (p == kPaginaObtenerPuntos) return;
  int& c = contador(p);
  if (c <= 1) return;
  --c;
  mostrarArticulo(p, c);
}

void Tienda::ponerLook(tw::Material* look) {
  if (RenderMBola && look) RenderMBola->setMaterial(look);
}

tw::Material* Tienda::lookPersonalizable(int posicion) const {
  tw::Material* const looks[] = {bola_p_1, bola_p_2, bola_p_3, bola_p_4, bola_p_5};
  return posicion >= 1 && posicion <= 5 ? looks[posicion - 1] : nullptr;
}

tw::Material* Tienda::lookEn(int p, int posicion) const {
  if (p == kPaginaPersonalizables) return lookPersonalizable(posicion);
  if (p == kPaginaEspeciales) return posicion == 1 ? bola_e_1 : bola_e_2;
  tw::Material* const normales[] = {bola_n_1, bola_n_2, bola_n_3, bola_n_4, bola_n_5, bola_n_6};
  return posicion >= 1 && posicion <= 6 ? normales[posicion - 1] : nullptr;
}

// An item without a key counts as owned. The result goes into BolaAdquirida, which comprarArticulo
// and comprarHabilidad read to choose between charging and just applying, so it must match the
// item on display.
void Tienda::mostrarArticulo(int p, int posicion) {
  const Articulo* a = articulo(p, posicion);
  if (!a) return;
  tw::SettingsStore& s = almacen(engine());
  const bool propio = !a->clave || claves::leer(s, *a->clave) == 1;
  std::string etiquetaPrecio;
  if (!propio) {
    etiquetaPrecio = a->recompensaDiaria ? texto(LRecompensaDiaria) : etiqueta(*a, enEvento());
  }
  BolaAdquirida = propio;
  if (precios) precios->text = etiquetaPrecio;
  if (p == kPaginaHabilidades) {
    if (TextoPropiedadesCA) TextoPropiedadesCA->text = texto(a->habilidad == 21 ? LWaypoints : LGravedad);
    activar(BotonComprar, !propio);
  } else {
    ponerLook(lookEn(p, posicion));
    activar(AplicarDiseno, propio);
  }
  // Last, because the icon is decided from the label text set above.
  mostrarIcono(p);
}

// The coin icon on the normal page (never for the daily-reward ball, whose label is a text), the
// ticket icon on the others, each only beside a price.
void Tienda::mostrarIcono(int p) {
  // An empty label means owned, so clearing it after a purchase and calling this again takes the
  // icon away.
  const bool precio = precios && !precios->text.empty();
  if (p == kPaginaNormales) {
    const Articulo* a = articulo(p, mostradoN);
    activar(monedaImg, precio && !(a && a->recompensaDiaria));
  } else {
    activar(billeteImg, precio);
  }
}

void Tienda::CambiarBolaMenu() {
  const int p = pagina();
  if (p == kPaginaObtenerPuntos) {
    activar(ComprarG, false);
    activar(SiguienteG, false);
    activar(anteriorG, false);
    activar(PropiedadesG, false);
    mostrar(MenuObPuntos);
    DownloadHighscoresFromDatabase();
    return;
  }
  activar(PropiedadesNor, p == kPaginaNormales);
  activar(PropiedadesPer, p == kPaginaPersonalizables);
  activar(PropiedadesEs, p == kPaginaEspeciales);
  activar(PropiedadesCa, p == kPaginaHabilidades);
  if (p != kPaginaHabilidades) activar(ComprarG, true);
  activar(SiguienteG, true);
  activar(anteriorG, true);
  activar(PropiedadesG, true);
  ocultar(MenuObPuntos);
  if (p == kPaginaHabilidades) {
    activar(monedaImg, false);
    activar(BotonComprar, false);
    activar(AplicarDiseno, false);
  } else {
    // Indexed by page number, so the three ball pages must stay numbered 0 to 2 in this order.
    tw::Material* const primeras[] = {bola_n_1, bola_p_1, bola_e_1};
    ponerLook(primeras[p]);
    // mostrarIcono touches only the current page's icon; the other currency's has to be put out
    // here.
    activar(p == kPaginaNormales ? billeteImg : monedaImg, false);
    activar(BotonComprar, true);
  }
  // Stepping back and then forward redraws the current item through SigBola: 3 becomes 2, then 3
  // again. On the last item it also gets past SigBola's upper limit.
  --contador(p);
  SigBola();
}

void Tienda::MasBilletes() {
  if (tipoBola) tipoBola->setValue(kPaginaObtenerPuntos);
}

}  // namespace tiltway
