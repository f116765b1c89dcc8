// The level editor: its declaration, the wiring of its buttons, building the track piece by
// piece, its colours, the camera over the attach point and the finishable check.
#include "game/editor/creador_mapas.h"

#include <cmath>

#include "engine/automation/automation.h"
#include "engine/core/fields.h"
#include "game/common/codigo_mapa.h"
#include "game/common/textos.h"
#include "game/editor/compartir_texto.h"
#include "game/editor/prueba_terminable.h"
#include "game/play/partida.h"

namespace tiltway {

// Defined here, where PruebaTerminable is a complete type, which the unique_ptr members need in
// order to destroy a check.
CreadorMapas::Pruebas::Pruebas() = default;
CreadorMapas::Pruebas::~Pruebas() = default;

namespace {
// The number an operation called by name was given; -1 when there is none.
int argumento(tw::OperationArgs a) {
  if (a.empty()) return -1;
  try {
    // stoi throws on text that does not start with a number and on values beyond int, and both end
    // as -1. Trailing text is ignored, so "12x" gives 12.
    return std::stoi(a[0]);
  } catch (...) {
    return -1;
  }
}
}  // namespace

void CreadorMapas::describe(tw::Fields& f) {
  f.field("modulosCode", modulosCode);
  f.field("nModulos", nModulos);
  f.field("modulos", modulos);
  f.field("Uniones", Uniones);
  f.field("Union", Union);
  f.field("UltimoModulo", UltimoModulo);
  f.field("Mapa", Mapa);
  f.field("Codigo", Codigo);
  f.field("ColorP", ColorP);
  f.field("ColorB", ColorB);
  f.field("DesviacionX", DesviacionX);
  f.field("DesviacionZ", DesviacionZ);
  f.field("menuAbierto", menuAbierto);
  f.field("idioma", idioma);
  f.field("Inicio", Inicio);
  f.field("Final", Final);
  f.field("Modulos", Modulos);
  f.field("ColoresPoner", ColoresPoner);
  f.field("MPista", MPista);
  f.field("MPista2", MPista2);
  f.field("MBorde", MBorde);
  f.field("textoCompartirCode", textoCompartirCode);
  f.field("MenuInicial", MenuInicial);
  f.field("Nombre3D", Nombre3D);
  f.field("MenuCreador", MenuCreador);
  f.field("MenuAbrirCode", MenuAbrirCode);
  f.field("Creador", Creador);
  f.field("paletaColores", paletaColores);
  f.field("MenuCamara", MenuCamara);
  f.field("MenuCompartir", MenuCompartir);
  f.field("BotonesGuardar", BotonesGuardar);
  f.field("GuardadoText", GuardadoText);
  f.field("CodeCreador", CodeCreador);
  f.field("TextoPCodigo", TextoPCodigo);
  f.field("TNModulos", TNModulos);
  f.field("DistanciaPunto", DistanciaPunto);
  f.field("activarColores", activarColores);
  f.field("AcConfiCamara", AcConfiCamara);
  f.field("CompartirCode", CompartirCode);
  f.field("Camara", Camara);
  f.field("Mpartidas", Mpartidas);
  f.field("AbrirMenu", AbrirMenu);
  f.field("SalirMCreador", SalirMCreador);
  f.field("Crear", Crear);
  f.field("AbrirMapa", AbrirMapa);
  f.field("jugarMapa", jugarMapa);
  f.field("BAumentarZ", BAumentarZ);
  f.field("BDisminuirZ", BDisminuirZ);
  f.field("BAumentarX", BAumentarX);
  f.field("BDisminuirX", BDisminuirX);
  f.field("Guardar", Guardar);
  f.field("SalirCreador", SalirCreador);
  f.field("Salir", Salir);
  f.field("BotonM", BotonM);
  f.field("ColorPBotones", ColorPBotones);
  f.field("ColorBBotones", ColorBBotones);
  f.field("RanuraG", RanuraG);
  f.field("recuperarCode", recuperarCode);
  f.field("TextoTerminable", TextoTerminable);
  f.field("LProbando", LProbando);
  f.field("LTerminable", LTerminable);
  f.field("LCaida", LCaida);
  f.field("LAtascada", LAtascada);
  f.field("LSinPrueba", LSinPrueba);
  f.field("LCaidaSalida", LCaidaSalida);
  f.field("LAtascadaSalida", LAtascadaSalida);
  f.field("AvisoCompartir", AvisoCompartir);
  f.field("LAvisoCompartir", LAvisoCompartir);
  f.field("JugarTerminada", JugarTerminada);
  f.field("SeguirEditando", SeguirEditando);
  f.field("EstadoRanuraG", EstadoRanuraG);
  f.field("EstadoRecuperar", EstadoRecuperar);
  f.field("LRanuraVacia", LRanuraVacia);
  f.field("LRanuraPiezas", LRanuraPiezas);
  f.field("PruebaActiva", PruebaActiva);

  f.operation("abrirMenuCreador", [this] { abrirMenuCreador(); });
  f.operation("SalirMenuCre", [this] { SalirMenuCre(); });
  f.operation("AbrirCreador", [this] { AbrirCreador(); });
  f.operation("AbrirCodeMapa", [this] { AbrirCodeMapa(); });
  f.operation("AbrirMapaCode", [this] { AbrirMapaCode(); });
  f.operation("ponerModulo", [this](tw::OperationArgs a) { ponerModulo(argumento(a)); });
  f.operation("ponerColorPista", [this](tw::OperationArgs a) { ponerColorPista(argumento(a)); });
  f.operation("ponerColorBorde", [this](tw::OperationArgs a) { ponerColorBorde(argumento(a)); });
  f.operation("AumentarZ", [this] { AumentarZ(); });
  f.operation("DismunuirZ", [this] { DismunuirZ(); });
  f.operation("AumentarX", [this] { AumentarX(); });
  f.operation("DismunuirX", [this] { DismunuirX(); });
  f.operation("mostrarRanuras", [this] { mostrarRanuras(); });
  f.operation("GuardarMapaSeleccionado", [this](tw::OperationArgs a) { GuardarMapaSeleccionado(argumento(a)); });
  f.operation("cargarMapaguardado", [this](tw::OperationArgs a) { cargarMapaguardado(argumento(a)); });
  f.operation("salirDesdeCreador", [this] { salirDesdeCreador(); });
  f.operation("volverInicio", [this] { volverInicio(); });
  f.operation("Siguiente", [this] { Siguiente(); });
  f.operation("Borrar", [this] { Borrar(); });
  f.operation("VerColores", [this] { VerColores(); });
  f.operation("configuracionCamara", [this] { configuracionCamara(); });
  f.operation("jugarTerminada", [this] { jugarTerminada(); });
  f.operation("seguirEditando", [this] { seguirEditando(); });
}

void CreadorMapas::start() {
  if (Mpartidas) {
    if (ColoresPoner.empty()) ColoresPoner = Mpartidas->colores();  // one colour table for both
    // The prize piece is the one this run's matches build (the gift box during the event).
    const auto& premio = Mpartidas->modulosDePista();
    if (premio.size() > kModuloPremio && premio[kModuloPremio] && Modulos.size() > kModuloPremio)
      Modulos[kModuloPremio] = premio[kModuloPremio];
  }
  enlazarBotones();
  colorearPaleta();
  if (CompartirCode) {
    Handle<CreadorMapas> yo(this);
    CompartirCode->consentir = [yo] { return !yo || yo->compartirAhora(); };
  }
}

// Every control of the editor calls its operation; the handlers check that the editor still
// stands, since buttons may outlive it.
void CreadorMapas::enlazarBotones() {
  Handle<CreadorMapas> yo(this);
  auto enlazar = [yo](const Handle<tw::Button>& b, void (CreadorMapas::*op)()) {
    if (b)
      b->onClick.add([yo, op] {
        if (yo) (yo.get()->*op)();
      });
  };
  auto enlazarLista = [yo](const std::vector<Handle<tw::Button>>& botones, int desde, void (CreadorMapas::*op)(int)) {
    for (std::size_t i = 0; i < botones.size(); ++i) {
      const int n = desde + static_cast<int>(i);
      if (botones[i])
        botones[i]->onClick.add([yo, op, n] {
          if (yo) (yo.get()->*op)(n);
        });
    }
  };
  enlazar(AbrirMenu, &CreadorMapas::abrirMenuCreador);
  enlazar(SalirMCreador, &CreadorMapas::SalirMenuCre);
  enlazar(Crear, &CreadorMapas::AbrirCreador);
  enlazar(AbrirMapa, &CreadorMapas::AbrirCodeMapa);
  enlazar(jugarMapa, &CreadorMapas::AbrirMapaCode);
  enlazar(BAumentarZ, &CreadorMapas::AumentarZ);
  enlazar(BDisminuirZ, &CreadorMapas::DismunuirZ);
  enlazar(BAumentarX, &CreadorMapas::AumentarX);
  enlazar(BDisminuirX, &CreadorMapas::DismunuirX);
  enlazar(Guardar, &CreadorMapas::mostrarRanuras);
  enlazar(SalirCreador, &CreadorMapas::salirDesdeCreador);
  enlazar(Salir, &CreadorMapas::volverInicio);
  enlazar(JugarTerminada, &CreadorMapas::jugarTerminada);
  enlazar(SeguirEditando, &CreadorMapas::seguirEditando);
  enlazarLista(BotonM, 0, &CreadorMapas::ponerModulo);
  enlazarLista(ColorPBotones, 0, &CreadorMapas::ponerColorPista);
  enlazarLista(ColorBBotones, 0, &CreadorMapas::ponerColorBorde);
  enlazarLista(RanuraG, 1, &CreadorMapas::GuardarMapaSeleccionado);
  enlazarLista(recuperarCode, 1, &CreadorMapas::cargarMapaguardado);
  if (activarColores)
    activarColores->onValueChanged.push_back([yo](bool) {
      if (yo) yo->VerColores();
    });
  if (AcConfiCamara)
    AcConfiCamara->onValueChanged.push_back([yo](bool) {
      if (yo) yo->configuracionCamara();
    });
}

// The palette buttons wear the colour they pick.
void CreadorMapas::colorearPaleta() {
  for (auto* lista : {&ColorPBotones, &ColorBBotones})
    for (std::size_t i = 0; i < lista->size() && i < ColoresPoner.size(); ++i)
      if ((*lista)[i]) (*lista)[i]->color = ColoresPoner[i];
}

Color CreadorMapas::colorPaleta(int n) const {
  // A number outside the table gives a default Color instead of reading past the end.
  return n >= 0 && n < static_cast<int>(ColoresPoner.size()) ? ColoresPoner[static_cast<std::size_t>(n)] : Color{};
}

void CreadorMapas::update() {
  if (menuAbierto) seguirConCamara();
  // Runs whether or not the editor is open, because cancelled checks still have to be let go after
  // their panel is left.
  mirarPrueba();
}

// The editor goes with the scene: its checks stop now and are waited for.
void CreadorMapas::onDestroy() {
  // The order matters: pararPrueba cancels the running check and moves it into retiradas, and
  // clearing that list then destroys it together with the earlier ones. Clearing first would leave
  // the running check behind in the list.
  pararPrueba();
  pruebas_.retiradas.clear();
}

void CreadorMapas::seguirConCamara() {
  if (TNModulos) TNModulos->text = std::to_string(nModulos);
  // With no attach point the camera stays where it last was; the piece count above is still
  // refreshed.
  if (!Camara || !Union) return;
  const float altura = DistanciaPunto ? DistanciaPunto->value : 0;
  // The offsets are added to the attach point in world axes: with DesviacionX 2, a slider value of
  // 10 and DesviacionZ -1, the camera stands at the point plus (2, 10, -1).
  Camara->transform().setPosition(Union->transform().position() +
                                  Vec3{static_cast<float>(DesviacionX), altura, static_cast<float>(DesviacionZ)});
}

// A second tap while the menu still shrinks away finds the track already begun.
void CreadorMapas::AbrirCreador() {
  if (Mapa || !modulosCode.empty()) return;
  modulosCode.push_back(kModuloInicio);
  nModulos = 0;
  ocultar(MenuCreador);
  mostrar(Creador);
  if (Inicio) {
    tw::Transform* union_ = nullptr;
    GameObject& inicio = colocarModulo(engine().scene(), *Inicio, kModuloInicio, union_);
    UltimoModulo = &inicio;
    Mapa = &inicio;
    Union = union_ ? &union_->gameObject() : nullptr;
    Uniones.push_back(Union);
  }
  menuAbierto = true;
  if (Camara) Camara->transform().setEulerAngles(kGiroCamaraCreador);
  ponerColorPista(kColorPistaInicial);
  ponerColorBorde(kColorBordeInicial);
}

void CreadorMapas::ponerModulo(int n) {
  if (!Codigo.empty()) return;  // finished: the building screen is on its way out
  if (n < 0 || n >= static_cast<int>(Modulos.size()) || !Modulos[static_cast<std::size_t>(n)]) return;
  if (!Union || !Mapa) {  // not building, or the last piece has nowhere to attach the next
    engine().log().line("sin union para el modulo " + std::to_string(n));
    return;
  }
  if (nModulos >= kMaxModulosPista) return;  // as long as a track may be: its code must play
  ++nModulos;
  tw::Transform* union_ = &Union->transform();
  GameObject& modulo = colocarModulo(engine().scene(), *Modulos[static_cast<std::size_t>(n)], n, union_);
  UltimoModulo = &modulo;
  Union = union_ ? &union_->gameObject() : nullptr;
  Uniones.push_back(Union);
  modulos.push_back(&modulo);
  modulosCode.push_back(n);
}

void CreadorMapas::Borrar() {
  if (!Codigo.empty() || nModulos <= 0 || modulos.empty()) return;
  if (modulos.back()) engine().scene().destroy(*modulos.back());
  modulos.pop_back();
  Uniones.pop_back();
  modulosCode.pop_back();
  --nModulos;
  Union = Uniones.empty() ? Handle<GameObject>() : Uniones.back();
  UltimoModulo = modulos.empty() ? Mapa : modulos.back();
}

// Once: a second tap while the building screen shrinks away finds the track finished.
void CreadorMapas::Siguiente() {
  if (!Mapa || !Codigo.empty()) return;
  if (Final && Union) {
    tw::Transform* union_ = &Union->transform();
    UltimoModulo = &colocarModulo(engine().scene(), *Final, kModuloFinal, union_);
  }
  modulosCode.push_back(kModuloFinal);
  ocultar(Creador);
  mostrar(MenuCompartir);
  Codigo = escribirCodigoMapa(ColorP, ColorB, modulosCode);
  if (TextoPCodigo) TextoPCodigo->text = Codigo;
  if (CompartirCode) CompartirCode->texto = textoDe(engine(), textoCompartirCode, idioma) + Codigo;
  ocultar(BotonesGuardar);
  terminadaSinPoder_ = avisado_ = false;
  if (AvisoCompartir) AvisoCompartir->text.clear();
  empezarPrueba();
}

void CreadorMapas::seguirEditando() {
  if (Codigo.empty() || modulosCode.empty() || modulosCode.back() != kModuloFinal) return;
  pararPrueba();
  // The finish piece is the last one placed, hung on the last module's attach point.
  if (UltimoModulo && UltimoModulo.get() != Mapa.get()) engine().scene().destroy(*UltimoModulo);
  modulosCode.pop_back();
  UltimoModulo = modulos.empty() ? Mapa : modulos.back();
  Codigo.clear();
  ocultar(MenuCompartir);
  ocultar(BotonesGuardar);
  mostrar(Creador);
}

// The whole editor is left as by the main-menu button, then the code starts as a typed one.
void CreadorMapas::jugarTerminada() {
  if (Codigo.empty() || !Mpartidas) return;
  const std::string codigo = Codigo;
  volverInicio();
  jugarCodigoDeJugador(*Mpartidas, codigo);
}

// Shares at once, unless the check found the track unfinishable: then the first press says so.
bool CreadorMapas::compartirAhora() {
  if (!terminadaSinPoder_ || avisado_) return true;
  avisado_ = true;
  if (AvisoCompartir) AvisoCompartir->text = textoDe(engine(), LAvisoCompartir, idioma);
  return false;
}

void CreadorMapas::ponerColorPista(int n) {
  // A number outside the table keeps the current colour, so ColorP remains a valid index for the
  // map code.
  if (n < 0 || n >= static_cast<int>(ColoresPoner.size())) return;
  ColorP = n;
  // Both track materials take the same colour, because the code carries a single number for the
  // track.
  if (MPista) MPista->color = colorPaleta(n);
  if (MPista2) MPista2->color = colorPaleta(n);
}

void CreadorMapas::ponerColorBorde(int n) {
  if (n < 0 || n >= static_cast<int>(ColoresPoner.size())) return;
  ColorB = n;
  if (MBorde) MBorde->color = colorPaleta(n);
}

// --- The finishable check ---------------------------------------------------------------------

bool CreadorMapas::probando() const { return pruebas_.actual && !pruebas_.actual->acabada(); }

std::string CreadorMapas::texto(const std::string& clave, const std::string& valor) const {
  std::string t = textoDe(engine(), clave, idioma);
  if (auto p = t.find("{}"); p != std::string::npos) t.replace(p, 2, valor);
  return t;
}

void CreadorMapas::empezarPrueba() {
  pararPrueba();
  auto* juego = engine().service<tw::GameRuntime>();
  if (!PruebaActiva || !juego) {
    if (TextoTerminable) TextoTerminable->text = textoDe(engine(), LSinPrueba, idioma);
    return;
  }
  const float velocidad = Mpartidas && Mpartidas->velocidadBola() > 0 ? Mpartidas->velocidadBola() : 1.5f;
  pruebas_.actual = std::make_unique<PruebaTerminable>(juego->options(), Codigo, velocidad);
  if (TextoTerminable) TextoTerminable->text = texto(LProbando, "0");
}

// Between frames: the progress of the running check, then its verdict; checks told to stop
// are let go once their worker is done.
void CreadorMapas::mirarPrueba() {
  auto& r = pruebas_.retiradas;
  std::erase_if(r, [](const std::unique_ptr<PruebaTerminable>& p) { return p->acabada(); });
  PruebaTerminable* p = pruebas_.actual.get();
  if (!p || !TextoTerminable) return;
  if (!p->acabada()) {
    TextoTerminable->text = texto(LProbando, std::to_string(static_cast<int>(std::floor(p->progreso() * 100))));
    return;
  }
  const ResultadoAutopiloto v = p->resultado();
  switch (v.fin) {
    case FinAutopiloto::Terminada:
      TextoTerminable->text = texto(LTerminable, std::to_string(redondearPar(v.tiempo)));
      break;
    // Piece k is the k-th placed, as the piece counter counts; 0 is the start.
    case FinAutopiloto::Caidas:
      TextoTerminable->text =
          v.pieza == 0 ? textoDe(engine(), LCaidaSalida, idioma) : texto(LCaida, std::to_string(v.pieza));
      break;
    case FinAutopiloto::Atascada:
      TextoTerminable->text =
          v.pieza == 0 ? textoDe(engine(), LAtascadaSalida, idioma) : texto(LAtascada, std::to_string(v.pieza));
      break;
    default:
      TextoTerminable->text = textoDe(engine(), LSinPrueba, idioma);
      break;
  }
  terminadaSinPoder_ = v.fin == FinAutopiloto::Caidas || v.fin == FinAutopiloto::Atascada;
  engine().log().line("prueba " + p->codigo() + ": " + (v.terminada() ? "terminada" : v.motivo));
  pruebas_.retiradas.push_back(std::move(pruebas_.actual));
}

// A check nobody waits for any more stops at its next frame; it is let go once done, so
// leaving the panel never waits for it.
void CreadorMapas::pararPrueba() {
  if (!pruebas_.actual) return;
  pruebas_.actual->cancelar();
  // With actual empty, mirarPrueba stops writing this check's progress and empezarPrueba can put a
  // new one in its place at once, while the old worker is still winding down.
  pruebas_.retiradas.push_back(std::move(pruebas_.actual));
}

}  // namespace tiltway
