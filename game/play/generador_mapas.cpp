#include "game/play/generador_mapas.h"

#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "game/common/claves.h"
#include "game/common/codigo_mapa.h"
#include "game/play/aviso_codigo.h"
#include "game/play/partida.h"

namespace tiltway {

namespace {
constexpr int kColores = 12;  // the daily track uses colours 0..11
constexpr float kEsperaInicio = 0.2f;
}  // namespace

void GeneradorMapas::describe(tw::Fields& f) {
  f.field("menuPartida", menuPartida);
  f.field("Codigo", Codigo);
  f.field("ModuloAñadir", ModuloAnadir);
  f.field("Modulos", Modulos);
  f.field("CodigoModulo", CodigoModulo);
  f.field("Color1", Color1);
  f.field("Color2", Color2);
  f.field("AbrirMapa", AbrirMapa);
  f.operation("generarNivel", [this] { generarNivel(); });
  f.operation("IniciarPartidaDiaria", [this] { IniciarPartidaDiaria(); });
}

void GeneradorMapas::start() {
  Codigo = claves::leer(almacen(engine()), claves::CodigoPartidaDiaria);
  if (AbrirMapa) {
    Handle<GeneradorMapas> yo(this);
    AbrirMapa->onClick.add([yo] {
      if (yo) yo->IniciarPartidaDiaria();
    });
  }
}

// Start module, 29 entries drawn from CodigoModulo, finish: 31 modules in colours 0..11. The
// stored daily code is replaced (and saved) only once the finish has been appended.
void GeneradorMapas::generarNivel() {
  if (CodigoModulo.empty()) {  // nothing to draw from: the stored track stays as it is
    engine().log().line("sin modulos para la pista diaria");
    return;
  }
  tw::Random& azar = engine().random();
  Modulos.resize(kEntradas);
  Codigo.clear();
  Color1 = azar.range(0, kColores - 1);
  Color2 = azar.range(0, kColores - 1);
  Codigo = std::to_string(Color1) + "-" + std::to_string(Color2) + ";" + std::to_string(kModuloInicio) + ".";
  const std::string fin = std::to_string(kModuloFinal);
  for (int i = 0; i < kEntradas; ++i) {
    auto& ranura = Modulos[static_cast<std::size_t>(i)];
    if (i == kEntradas - 1)
      ranura = fin;
    else
      ranura = CodigoModulo[static_cast<std::size_t>(azar.range(0, static_cast<int>(CodigoModulo.size()) - 1))];
    ModuloAnadir = ranura;
    Codigo += ranura + ".";
    if (ranura == fin) {
      tw::SettingsStore& store = almacen(engine());
      claves::escribir(store, claves::CodigoPartidaDiaria, Codigo);
      store.save();
    }
  }
}

void GeneradorMapas::IniciarPartidaDiaria() { startRoutine(partidaDiaria()); }

tw::Routine GeneradorMapas::partidaDiaria() {
  tw::Log& log = engine().log();
  Codigo = claves::leer(almacen(engine()), claves::CodigoPartidaDiaria);
  if (!menuPartida) co_return;
  if (Codigo.empty()) {  // no day's reward collected yet: nothing to play
    if (AvisoCodigo* aviso = menuPartida->aviso()) aviso->mostrarSinPartidaDiaria();
    co_return;
  }
  menuPartida->jugarCodigo(Codigo, kPremioDiario, 1);
  log.line("iniciar");
  co_await tw::WaitSeconds{kEsperaInicio};
  log.line("cambiar");
  log.line("cambiado");
}

}  // namespace tiltway
