// The shop: declaration by name, set-up, the per-frame work, opening and closing, and the
// routines that pulse the more-coins buttons and turn the model.
#include "game/economy/tienda.h"

#include <utility>

#include "engine/core/fields.h"
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/economy/recompensa_diaria.h"

namespace tiltway {

// Values given by name to bolaGuardada, Dinero and billetes are only starting values: awake reads
// the first from the store, and leerSaldos replaces the two balances at each opening.
void Tienda::describe(tw::Fields& f) {
  f.field("CodeRecompensaDiaria", CodeRecompensaDiaria);
  f.field("EnPartida", EnPartida);
  f.field("menuActivo", menuActivo);
  f.field("rotHoriz", rotHoriz);
  f.field("BolaAdquirida", BolaAdquirida);
  f.field("bolaGuardada", bolaGuardada);
  f.field("Dinero", Dinero);
  f.field("billetes", billetes);
  f.field("mostradoN", mostradoN);
  f.field("MostradoP", MostradoP);
  f.field("MostradoEs", MostradoEs);
  f.field("MostradoCa", MostradoCa);
  f.field("ColorGuardado", ColorGuardado);
  f.field("idioma", idioma);
  f.field("puntosCode", puntosCode);
  f.field("billetesCode", billetesCode);

  f.field("disenosBola", disenosBola);
  f.field("bola_n_1", bola_n_1);
  f.field("bola_n_2", bola_n_2);
  f.field("bola_n_3", bola_n_3);
  f.field("bola_n_4", bola_n_4);
  f.field("bola_n_5", bola_n_5);
  f.field("bola_n_6", bola_n_6);
  f.field("bola_p_1", bola_p_1);
  f.field("bola_p_2", bola_p_2);
  f.field("bola_p_3", bola_p_3);
  f.field("bola_p_4", bola_p_4);
  f.field("bola_p_5", bola_p_5);
  f.field("bola_e_1", bola_e_1);
  f.field("bola_e_2", bola_e_2);
  f.field("Colores", Colores);
  f.field("RenderMBola", RenderMBola);
  f.field("bolaPartida", bolaPartida);
  f.field("BolaModel", BolaModel);
  f.field("PrefabBola", PrefabBola);

  f.field("SeleccionBola", SeleccionBola);
  f.field("menuInicial", menuInicial);
  f.field("Nombre3D", Nombre3D);
  f.field("Menutienda", Menutienda);
  f.field("EscenarioTienda", EscenarioTienda);
  f.field("camara", camara);
  f.field("AplicarDiseno", AplicarDiseno);
  f.field("BotonComprar", BotonComprar);
  f.field("monedaImg", monedaImg);
  f.field("billeteImg", billeteImg);
  f.field("ComprarG", ComprarG);
  f.field("SiguienteG", SiguienteG);
  f.field("anteriorG", anteriorG);
  f.field("PropiedadesG", PropiedadesG);
  f.field("PropiedadesNor", PropiedadesNor);
  f.field("PropiedadesPer", PropiedadesPer);
  f.field("PropiedadesCa", PropiedadesCa);
  f.field("PropiedadesEs", PropiedadesEs);
  f.field("MenuObPuntos", MenuObPuntos);
  f.field("RecompensaCode", RecompensaCode);
  f.field("masMonedasTienda", masMonedasTienda);
  f.field("masMonedasPartida", masMonedasPartida);
  f.field("masBilletesTienda", masBilletesTienda);
  f.field("dineroText", dineroText);
  f.field("BilletesText", BilletesText);
  f.field("precios", precios);
  f.field("TextoPropiedadesCA", TextoPropiedadesCA);
  f.field("RecompensaT", RecompensaT);
  f.field("BoRecojerRecompensa", BoRecojerRecompensa);
  f.field("color1", color1);
  f.field("color2", color2);
  f.field("color3", color3);
  f.field("color4", color4);
  f.field("color5", color5);
  f.field("color6", color6);
  f.field("AbrirTienda", AbrirTienda);
  f.field("cerrarTienda", cerrarTienda);
  f.field("cerrarTienda2", cerrarTienda2);
  f.field("comprar", comprar);
  f.field("SiguienteBola", SiguienteBola);
  f.field("BolaAnterior", BolaAnterior);
  f.field("RecojerCode", RecojerCode);
  f.field("masBilletesButton", masBilletesButton);
  f.field("masMonedasButton", masMonedasButton);
  f.field("InformacionDeCompra", InformacionDeCompra);
  f.field("cerrarPanelRecompensa", cerrarPanelRecompensa);
  f.field("tipoBola", tipoBola);

  f.field("LCerrar", LCerrar);
  f.field("LInfoCompras", LInfoCompras);
  f.field("LRecompensaDiaria", LRecompensaDiaria);
  f.field("LGravedad", LGravedad);
  f.field("LWaypoints", LWaypoints);

  f.field("Codigo", Codigo);
  f.field("nBilletes", nBilletes);
  f.field("nMonedas", nMonedas);
  f.field("CodigoRegalo", CodigoRegalo);
  f.field("Cantidad", Cantidad);
  f.field("cangearCode", cangearCode);
  f.field("RegalarB", RegalarB);
  f.field("CrearCodigoB", CrearCodigoB);
  f.field("CerrarCodigoRegaloB", CerrarCodigoRegaloB);
  f.field("cerrarCrearRegaloB", cerrarCrearRegaloB);
  f.field("AbrirConvertidorB", AbrirConvertidorB);
  f.field("CerrarConvertidorB", CerrarConvertidorB);
  f.field("Combertir", Combertir);
  f.field("MenuCodigoRGo", MenuCodigoRGo);
  f.field("CodigoRegaloGo", CodigoRegaloGo);
  f.field("menuConvertidor", menuConvertidor);
  f.field("CombersionMoneda", CombersionMoneda);
  f.field("EstadoRegalo", EstadoRegalo);
  f.field("LRegaloCreando", LRegaloCreando);
  f.field("LRegaloCreado", LRegaloCreado);
  f.field("LRegaloFallido", LRegaloFallido);
  f.field("LRegaloVacio", LRegaloVacio);
  f.field("LIntentarMasTarde", LIntentarMasTarde);
  f.field("tableroRegalos", tableroRegalos);
  f.field("LCodigoErroneo", LCodigoErroneo);
  f.field("LCodigoNoValido", LCodigoNoValido);
  f.field("LRecojer", LRecojer);
  f.field("LPremioPromo1", LPremioPromo1);
  f.field("LPremioPromo", LPremioPromo);
  f.field("LPremioRegalo", LPremioRegalo);
  f.field("LPremioPendiente", LPremioPendiente);
  f.field("LComprobandoCodigo", LComprobandoCodigo);
  f.field("LRegaloPendiente", LRegaloPendiente);
  f.field("codigosEdu", codigosEdu);
  f.field("lineasCodigos", lineasCodigos);
  f.field("CodigoEdu", CodigoEdu);
  f.field("ValorCodigoEdu", ValorCodigoEdu);
  f.field("ValorCodigoEduBilletes", ValorCodigoEduBilletes);
  f.field("codigoEncontrado", codigoEncontrado);
  f.field("PosCodigo", PosCodigo);
  f.field("valorDelCodigo", valorDelCodigo);
  f.field("valorDelCodigoB", valorDelCodigoB);

  f.operation("iniciarTienda", [this] { iniciarTienda(); });
  // The operation CerrarTienda and the button field cerrarTienda differ only in their first
  // letter, so a change of case would point a name at the wrong kind of member.
  f.operation("CerrarTienda", [this] { CerrarTienda(); });
  f.operation("CambiarBolaMenu", [this] { CambiarBolaMenu(); });
  f.operation("SigBola", [this] { SigBola(); });
  f.operation("AntBola", [this] { AntBola(); });
  f.operation("comprarBola", [this] { comprarBola(); });
  // The six colour operations share one method and differ only in the number, which runs from 1 to
  // 6 as in ColorGuardado, not from 0.
  f.operation("poner_1", [this] { elegirColor(1); });
  f.operation("poner_2", [this] { elegirColor(2); });
  f.operation("poner_3", [this] { elegirColor(3); });
  f.operation("poner_4", [this] { elegirColor(4); });
  f.operation("poner_5", [this] { elegirColor(5); });
  f.operation("poner_6", [this] { elegirColor(6); });
  f.operation("MasBilletes", [this] { MasBilletes(); });
  f.operation("InformacionCompras", [this] { InformacionCompras(); });
  f.operation("AbrirExplicacionPrecios", [this] { AbrirExplicacionPrecios(); });
  f.operation("RecojerPremio", [this] { RecojerPremio(); });
  f.operation("cerrarRecompensa", [this] { cerrarRecompensa(); });
  f.operation("CanjearCodigo", [this] { CanjearCodigo(); });
  f.operation("DownloadHighscoresFromDatabase", [this] { DownloadHighscoresFromDatabase(); });
  f.operation("Regalar", [this] { Regalar(); });
  f.operation("crearCodigo", [this] { crearCodigo(); });
  f.operation("cerrarMenuRegalo", [this] { cerrarMenuRegalo(); });
  f.operation("cerrarMenuCrearRegalo", [this] { cerrarMenuCrearRegalo(); });
  f.operation("Abrircombertidor", [this] { Abrircombertidor(); });
  f.operation("CerrarElConvertidor", [this] { CerrarElConvertidor(); });
  f.operation("CombertirDivisa", [this] { CombertirDivisa(); });
}

namespace {
// An unassigned button is skipped, so a scene can leave out any of the shop's buttons without
// stopping the rest from being connected.
void conectar(const Handle<tw::Button>& b, std::function<void()> fn) {
  if (b) b->onClick.add(std::move(fn));
}
}  // namespace

// Connects the controls first, then brings back the stored ball: its look goes on the template
// from which every match's ball is made, and a customizable ball also gets its stored colour.
void Tienda::awake() {
  conectar(RegalarB, [this] { Regalar(); });
  conectar(CrearCodigoB, [this] { crearCodigo(); });
  conectar(CerrarCodigoRegaloB, [this] { cerrarMenuRegalo(); });
  conectar(cerrarCrearRegaloB, [this] { cerrarMenuCrearRegalo(); });
  conectar(masBilletesButton, [this] { MasBilletes(); });
  // The more-coins button leads to the same method as the more-tickets button above.
  conectar(masMonedasButton, [this] { MasBilletes(); });
  conectar(InformacionDeCompra, [this] { InformacionCompras(); });
  conectar(cerrarPanelRecompensa, [this] { cerrarRecompensa(); });
  conectar(CerrarConvertidorB, [this] { CerrarElConvertidor(); });
  conectar(AbrirConvertidorB, [this] { Abrircombertidor(); });
  conectar(Combertir, [this] { CombertirDivisa(); });
  // The table holds pointers to the handles in colour order, so entry n - 1 is colour n. The
  // number is captured by value, which gives each button its own colour after the loop has moved
  // on.
  const Handle<tw::Button>* colores[] = {&color1, &color2, &color3, &color4, &color5, &color6};
  for (int n = 1; n <= 6; ++n) conectar(*colores[n - 1], [this, n] { elegirColor(n); });
  conectar(AbrirTienda, [this] { iniciarTienda(); });
  conectar(cerrarTienda, [this] { CerrarTienda(); });
  conectar(cerrarTienda2, [this] { CerrarTienda(); });
  conectar(comprar, [this] { comprarBola(); });
  conectar(SiguienteBola, [this] { SigBola(); });
  conectar(BolaAnterior, [this] { AntBola(); });
  conectar(RecojerCode, [this] { RecojerPremio(); });
  conectar(cangearCode, [this] { CanjearCodigo(); });
  // The new value is ignored because CambiarBolaMenu takes no page; the selector's current page is
  // available through pagina().
  if (tipoBola) tipoBola->onValueChanged.push_back([this](int) { CambiarBolaMenu(); });

  tw::SettingsStore& s = almacen(engine());
  bolaGuardada = claves::leer(s, claves::Bola);
  // The stored index is checked against the list before it is used, and an empty entry is passed
  // over too. In both cases the template keeps the look it had.
  if (bolaGuardada >= 0 && bolaGuardada < static_cast<int>(disenosBola.size()) && bolaPartida)
    if (tw::Material* look = disenosBola[static_cast<std::size_t>(bolaGuardada)]) bolaPartida->setMaterial(look);
  // Started once for the life of the object; the routine loops without end, so a second start
  // would only double the work.
  startRoutine(Botones());
  // Indices 11 to 20 are treated as customizable balls. A stored 13 gives MostradoP 3, which must
  // be set before ponerColor because that method colours the customizable ball at the shown
  // position. A stored colour outside 1 to 6 is not applied.
  if (bolaGuardada >= 11 && bolaGuardada <= 20) {
    ColorGuardado = claves::leer(s, claves::Color);
    MostradoP = bolaGuardada - 10;
    if (ColorGuardado >= 1 && ColorGuardado <= 6) ponerColor(ColorGuardado);
  }
}

// A gift made or redeemed in flight when the last run ended is settled first.
void Tienda::start() { DownloadHighscoresFromDatabase(); }

void Tienda::update() {
  // The labels follow the store: a reward paid while the shop is open (an ad) shows at once.
  if (menuActivo) {
    // The old copies are kept for comparison, so the label texts are rebuilt only on a frame where
    // a balance really changed.
    const int monedas = Dinero, billetesAntes = billetes;
    leerSaldos();
    if (monedas != Dinero || billetesAntes != billetes) escribirSaldos();
  }
  // Runs on every frame, with the shop open or closed.
  limitarCantidades();
  if (menuActivo && BolaModel) {
    const Vec3 eje = rotHoriz ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    // Scaling by the frame time keeps the speed independent of the frame rate: at 60 frames per
    // second each frame turns the model by half a degree, 30 degrees in a second.
    BolaModel->transform().rotate(eje * (kGradosPorSegundo * engine().time().deltaTime));
  }
  // In a match the camera follow would take the camera back to the ball: the shop holds it on
  // its stage for as long as it is open.
  if (menuActivo && camara) camara->transform().setPositionAndRotation(kPosicionCamara, tw::quatFromEuler(kGiroCamara));
}

// Reads the flag as it stands and does not settle it from the build setting;
// RecompensaDiaria::enEvento does that, at the latest in that object's awake. Without a calendar
// object there is no event.
bool Tienda::enEvento() const { return CodeRecompensaDiaria && CodeRecompensaDiaria->EnEvento; }

// Without a selector the shop behaves as if page 0 were chosen.
int Tienda::pagina() const { return tipoBola ? tipoBola->value : 0; }

std::string Tienda::texto(const std::string& clave) const { return textoDe(engine(), clave, idioma); }

// Refreshes only the copies. The labels keep their old text until escribirSaldos runs, so the two
// are called in this order.
void Tienda::leerSaldos() {
  Cartera cartera(almacen(engine()));
  Dinero = cartera.saldo(Moneda::Puntos);
  billetes = cartera.saldo(Moneda::Billetes);
}

void Tienda::escribirSaldos() {
  if (dineroText) dineroText->text = std::to_string(Dinero);
  if (BilletesText) BilletesText->text = std::to_string(billetes);
}

// The names depend on `idioma`, so the language has to be read before this is called, as
// iniciarTienda does.
void Tienda::ponerNombresDePaginas() {
  if (tipoBola) tipoBola->options = categoriasTienda(engine(), idioma);
}

// Resets the shop to the first normal ball, shows its stage and then deals with rewards and gifts
// left waiting. EnPartida must already have its final value, since the first line uses it to hide
// the ball selection during a match.
void Tienda::iniciarTienda() {
  activar(SeleccionBola, !EnPartida);
  idioma = claves::leer(almacen(engine()), claves::Idioma);
  ponerNombresDePaginas();
  if (precios) precios->text.clear();
  BolaAdquirida = true;
  // This counter starts at 0 while the two below start at 1, and the later SigBola call runs with
  // the normal page selected.
  mostradoN = 0;
  MostradoP = 1;
  MostradoCa = 1;
  leerSaldos();
  rotHoriz = true;
  if (BolaModel) BolaModel->transform().setLocalEulerAngles({0, 90, 0});
  if (tipoBola) tipoBola->setValue(catalogo::kPaginaNormales);
  ocultar(menuInicial);
  ocultar(Nombre3D);
  mostrar(Menutienda);
  mostrar(EscenarioTienda);
  menuActivo = true;
  // Each opening takes a new number for its axis routine. Opening gives 1, closing 2 and a quick
  // reopening 3; the first routine, still asleep with number 1, sees the difference when it wakes
  // and ends, so two routines never switch the axis against each other.
  startRoutine(rotacion(++generacionRotacion_));
  ponerLook(bola_n_1);
  if (camara) camara->transform().setPositionAndRotation(kPosicionCamara, tw::quatFromEuler(kGiroCamara));
  escribirSaldos();
  SigBola();
  // A pending reward comes before a settled gift. While its card is up, regaloPorMostrar_ stays
  // set and the gift panel waits for a later opening.
  if (premioPendiente()) {
    mostrarPremioPendiente();
  } else {
    ocultar(RecompensaCode);  // a card left from before (an answer that came while the shop was closed)
  }
  if (!premioPendiente() && regaloPorMostrar_) {
    // Cleared before the panel is shown, so one settled gift opens it once.
    regaloPorMostrar_ = false;
    mostrar(CodigoRegaloGo);
  }
  // Asked again at each opening, not only in start, so a gift still in flight gets another chance
  // to be settled without restarting the game.
  DownloadHighscoresFromDatabase();
}

// From the checkpoints during a match: the skills page, where the checkpoint skill is sold.
void Tienda::abrirEnPartida(std::function<void()> alCerrar) {
  alCerrarEnPartida_ = std::move(alCerrar);
  // The flag goes up before iniciarTienda, which reads it, and the skills page is chosen after it,
  // because iniciarTienda selects the normal page and would undo an earlier choice.
  EnPartida = true;
  iniciarTienda();
  if (tipoBola) tipoBola->setValue(catalogo::kPaginaHabilidades);
}

void Tienda::CerrarTienda() {
  // The main menu and the title come back only when the shop was opened from the menu; during a
  // match they would cover the game.
  if (!EnPartida) {
    mostrar(menuInicial);
    if (Nombre3D) escalarA(*Nombre3D, {1.5f, 1.5f, 1.5f});
  }
  ocultar(Menutienda);
  ocultar(EscenarioTienda);
  menuActivo = false;
  ++generacionRotacion_;  // the running axis routine ends at its next wake
  rotHoriz = true;
  tw::SettingsStore& s = almacen(engine());
  // The colour is written at closing as well, whatever ball is in use.
  claves::escribir(s, claves::Color, ColorGuardado);
  s.save();
  // Cleared before the callback runs, and the callback is moved out of its member before being
  // called. One that opened the shop again would therefore keep its new flag and callback, and a
  // later close from the menu finds none to run.
  EnPartida = false;
  // Back to the match, which takes up what the shop changed.
  if (auto volver = std::exchange(alCerrarEnPartida_, {})) volver();
}

// Sets the buttons to 1.2 times their size for half a second, then to normal size for half a
// second, so one pulse takes a second. It does not depend on whether the shop is open.
tw::Routine Tienda::Botones() {
  // Pointers to the members, so every pass tests the handles as they are at that moment and skips
  // an empty one.
  const Handle<GameObject>* botones[] = {&masMonedasTienda, &masMonedasPartida, &masBilletesTienda};
  for (;;) {
    for (float escala : {kPulso, 1.f}) {
      for (auto* b : botones)
        if (*b) (*b)->transform().setLocalScale(Vec3(escala));
      co_await tw::WaitSeconds{kSegundosPulso};
    }
  }
}

// Switches the turning axis for as long as its number is the current one. An interval of 12
// seconds at 30 degrees per second makes 360 degrees, one full turn about each axis.
tw::Routine Tienda::rotacion(int generacion) {
  while (generacion == generacionRotacion_) {
    co_await tw::WaitSeconds{kSegundosEje};
    // The shop may have been closed or reopened during the wait, so the number is checked again;
    // without this an outdated routine would switch the axis once more before ending.
    if (generacion != generacionRotacion_) break;
    rotHoriz = !rotHoriz;
  }
}

}  // namespace tiltway
