// The match flow: its declaration by name, first activation, the per-frame timer and the small
// hooks into the platform and the collaborators.
#include "game/play/menu_partidas.h"

#include "engine/core/fields.h"
#include "engine/platform/services.h"
#include "game/common/claves.h"
#include "game/play/aviso_codigo.h"
#include "game/play/way_points.h"

namespace tiltway {

void MenuPartidas::describe(tw::Fields& f) {
  f.field("MapaMostrado", MapaMostrado);
  f.field("MapaDesbloqueado", MapaDesbloqueado);
  f.field("partidaCreador", partidaCreador);
  f.field("partidaCurso", partidaCurso);
  f.field("TiempoFloat", TiempoFloat);
  f.field("tiempoPartida", tiempoPartida);
  f.field("ultimoRecord", ultimoRecord);
  f.field("velBola", velBola);
  f.field("MonedasObtenidas", MonedasObtenidas);
  f.field("VMoneda", VMoneda);
  f.field("PuntosJugador", PuntosJugador);
  f.field("monedasCreador", monedasCreador);
  f.field("TipoPartida", TipoPartida);
  f.field("idioma", idioma);
  f.field("abrirMenu", abrirMenu);
  f.field("EnEvento", EnEvento);
  f.field("NuncaDormir", NuncaDormir);
  f.field("viendoVuelta", viendoVuelta);

  f.field("CodigoPartida", CodigoPartida);
  f.field("partesCode", partesCode);
  f.field("ColoresCodigo", ColoresCodigo);
  f.field("modulos", modulos);
  f.field("Colores", Colores);
  f.field("Modulos", Modulos);
  f.field("PremioCaja", PremioCaja);
  f.field("PremioMoneda", PremioMoneda);
  f.field("Pista", Pista);
  f.field("Pista2", Pista2);
  f.field("Borde", Borde);
  f.field("Mapa", Mapa);
  f.field("Union", Union);
  f.field("UltimoModulo", UltimoModulo);
  f.field("transparencia", transparencia);

  f.field("CodigosPartidas", CodigosPartidas);
  f.field("Lrecord", Lrecord);
  f.field("LPuntos", LPuntos);
  f.field("LPartidaText", LPartidaText);
  f.field("LPartidaDiaria", LPartidaDiaria);
  f.field("LPartidaPersonalizada", LPartidaPersonalizada);
  f.field("DireccionTienda", DireccionTienda);

  f.field("MenuInicio", MenuInicio);
  f.field("Nombre3D", Nombre3D);
  f.field("MenuPartida", MenuPartida);
  f.field("MapaIcono", MapaIcono);
  f.field("AnimIconos", AnimIconos);
  f.field("Candado", Candado);
  f.field("flechaSiguienteMapa", flechaSiguienteMapa);
  f.field("flechaAnteriorMapa", flechaAnteriorMapa);
  f.field("NPartida", NPartida);
  f.field("RecordText", RecordText);
  f.field("menuEnPartida", menuEnPartida);
  f.field("pausa", pausa);
  f.field("Play", Play);
  f.field("SalirButton", SalirButton);
  f.field("menusPartidas", menusPartidas);
  f.field("MenuDerrota", MenuDerrota);
  f.field("menuVictoria", menuVictoria);
  f.field("TiempoS", TiempoS);
  f.field("RecordS", RecordS);
  f.field("PuntosObtenidos", PuntosObtenidos);
  f.field("PuntosJuT", PuntosJuT);
  f.field("partidaJugada", partidaJugada);
  f.field("BotonSiguenteMapa", BotonSiguenteMapa);
  f.field("SonidoVictoria", SonidoVictoria);
  f.field("menuValorar", menuValorar);
  f.field("CartelMonedas", CartelMonedas);
  f.field("CantidadMonedaTxt", CantidadMonedaTxt);
  f.field("Tiempo", Tiempo);
  f.field("pre_pista", pre_pista);
  f.field("pre_borde", pre_borde);
  f.field("post_pista", post_pista);
  f.field("post_borde", post_borde);
  f.field("cerrarJuegoButton", cerrarJuegoButton);
  f.field("SiguienteNivel", SiguienteNivel);
  f.field("valorarLuegoButton", valorarLuegoButton);
  f.field("Valorar", Valorar);
  f.field("pausaButton", pausaButton);
  f.field("playButton", playButton);
  f.field("PrefabBola", PrefabBola);
  f.field("Bola", Bola);
  f.field("avisoCodigo", avisoCodigo);
  f.field("BotonJugarPista", BotonJugarPista);

  f.field("CodeRecompensaDiaria", CodeRecompensaDiaria);
  f.field("cYMov", cYMov);
  f.field("ControlTactil", ControlTactil);
  f.field("ColocionCamara", ColocionCamara);
  f.field("menuConfiguracion", menuConfiguracion);
  f.field("genericAdds", genericAdds);
  f.field("waypoint", waypoint);
  f.field("rankings", rankings);
  f.field("anuncioRespawn", anuncioRespawn);
  f.field("CodeAcele", CodeAcele);

  f.operation("abrirMenuPartidas", [this] { abrirMenuPartidas(); });
  f.operation("SuguienteMapa", [this] { SuguienteMapa(); });
  f.operation("AnteriorMapa", [this] { AnteriorMapa(); });
  f.operation("MenuInicial", [this] { MenuInicial(); });
  f.operation("iniciarpartida", [this] { iniciarpartida(); });
  f.operation("PorCreador", [this] { PorCreador(); });
  f.operation("Reiniciar", [this] { Reiniciar(); });
  f.operation("pausar", [this] { pausar(); });
  f.operation("reanudar", [this] { reanudar(); });
  f.operation("iniciarAcele", [this] { iniciarAcele(); });
  f.operation("InstanciarBola", [this] { InstanciarBola(); });
  f.operation("AparecerMapa", [this] { AparecerMapa(); });
  f.operation("ganarPartida", [this] { ganarPartida(); });
  f.operation("IrMenuPartidasVictoria", [this] { IrMenuPartidasVictoria(); });
  f.operation("SiguentePartidaVictoria", [this] { SiguentePartidaVictoria(); });
  f.operation("IrMenuPartidasDerrota", [this] { IrMenuPartidasDerrota(); });
  f.operation("valorarLuego", [this] { valorarLuego(); });
  f.operation("IrAValorar", [this] { IrAValorar(); });
  f.operation("MonedasRecibidas", [this] { MonedasRecibidas(); });
  f.operation("cerrarJuego", [this] { cerrarJuego(); });
}

// First activation: the buttons this flow answers, the prize piece of every track of this run,
// and the saved values the menus show before the track menu is first opened.
void MenuPartidas::awake() {
  Handle<MenuPartidas> yo(this);
  auto enlazar = [&yo](const Handle<tw::Button>& b, void (MenuPartidas::*op)()) {
    if (b)
      b->onClick.add([yo, op] {
        if (yo) (yo.get()->*op)();
      });
  };
  enlazar(cerrarJuegoButton, &MenuPartidas::cerrarJuego);
  enlazar(SiguienteNivel, &MenuPartidas::SiguentePartidaVictoria);
  enlazar(valorarLuegoButton, &MenuPartidas::valorarLuego);
  enlazar(Valorar, &MenuPartidas::IrAValorar);
  enlazar(pausaButton, &MenuPartidas::pausar);
  enlazar(playButton, &MenuPartidas::reanudar);
  ponerPremio();

  const tw::SettingsStore& store = almacen(engine());
  idioma = claves::leer(store, claves::Idioma);
  MapaDesbloqueado = claves::leer(store, claves::MdesBlo);
  velBola = claves::leer(store, claves::VBola);
}

const std::vector<Handle<GameObject>>& MenuPartidas::modulosDePista() {
  ponerPremio();
  return Modulos;
}

// The daily reward settles the event on the first ask, so asking it here is safe even before it
// has woken.
void MenuPartidas::ponerPremio() {
  if (premioPuesto_) return;
  premioPuesto_ = true;
  EnEvento = CodeRecompensaDiaria && CodeRecompensaDiaria->enEvento();
  const Handle<GameObject>& premio = EnEvento ? PremioCaja : PremioMoneda;
  if (premio) {
    if (Modulos.size() <= kModuloPremio) Modulos.resize(kModuloPremio + 1);
    Modulos[kModuloPremio] = premio;
  }
}

// The match timer counts real play time: the game-time delta divided by the ball speed, which
// is the game-time scale of the match; it stands still while the scale is 0.
void MenuPartidas::update() {
  if (menuConfiguracion) velBola = menuConfiguracion->velocidadBola();
  // The player was taken away (a hidden page, a phone held upright): the match pauses as with
  // its pause button, and its pause panel waits for the player.
  if (auto* plataforma = engine().service<tw::Platform>();
      plataforma && plataforma->interruptions() != interrupcionesVistas_) {
    interrupcionesVistas_ = plataforma->interruptions();
    if (partidaCurso && pausaButton) pausaButton->click();
  }
  if (!partidaCurso) return;
  if (velBola > 0) TiempoFloat += engine().time().deltaTime / velBola;
  const int segundos = redondearPar(TiempoFloat);
  if (segundos != segundosMostrados_ && Tiempo) {
    segundosMostrados_ = segundos;
    Tiempo->text = ControlTiempo::ConvertirTiempo(segundos);
  }
}

// Uses the same rounding and format as the running timer, so a time shown elsewhere reads the same
// as it did on the clock.
std::string MenuPartidas::textoTiempo(float segundos) const {
  return ControlTiempo::ConvertirTiempo(redondearPar(segundos));
}

LecturaCodigo MenuPartidas::leerCodigo(std::string_view codigo) {
  const std::vector<Handle<GameObject>>& modulos = modulosDePista();
  LecturaCodigo r = leerCodigoMapa(codigo, static_cast<int>(Colores.size()), static_cast<int>(modulos.size()));
  if (!r.valido()) return r;
  // A number the table has but whose template is missing cannot be built either.
  for (int n : r.codigo.numeros)
    if (!modulos[static_cast<std::size_t>(n)]) {
      r.error = ErrorCodigo::ModuloFueraDeRango;
      break;
    }
  return r;
}

AvisoCodigo* MenuPartidas::aviso() const { return avisoCodigo.get(); }

// The daily track and a player's code start the same way; a code that cannot be built is
// refused by PorCreador with the notice.
void MenuPartidas::jugarCodigo(const std::string& codigo, int premio, int tipo) {
  CodigoPartida = codigo;
  monedasCreador = premio;
  TipoPartida = tipo;
  PorCreador();
}

// The banner belongs to the ads; while the scene has none a match shows nothing.
void MenuPartidas::banner(bool encender) {
  if (!genericAdds) return;
  if (encender)
    genericAdds->activarBanner();
  else
    genericAdds->desactivarBanner();
}

void MenuPartidas::pantallaDespierta(bool despierta) {
  // Kept even when there is no platform service, so the field tells what was last asked for.
  NuncaDormir = despierta;
  if (auto* p = engine().service<tw::Platform>()) p->setScreenAwake(despierta);
}

// Switches the tilt and touch controllers together, so that one is not left answering without the
// other. Either may be unset. The components are switched, not their objects, and cYMov and
// ColocionCamara are not touched here.
void MenuPartidas::activarControles(bool on) {
  if (CodeAcele) CodeAcele->setEnabled(on);
  if (ControlTactil) ControlTactil->setEnabled(on);
}

}  // namespace tiltway
