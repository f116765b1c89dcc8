#pragma once
// A headless game with the match flow's small test scene: memory store, tweens, scripted input,
// a headless platform, and stand-ins for the daily reward and the ranking boards.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/core/fields.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/platform/headless.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/play/aviso_codigo.h"
#include "game/play/generador_mapas.h"
#include "game/play/menu_partidas.h"
#include "game/play/registro.h"
#include "tests/game/common/motor_de_prueba.h"

namespace tiltway::prueba {

// The daily reward's seasonal event, as the match flow asks for it.
class RecompensaFalsa : public tw::ComponentOf<RecompensaFalsa, EventoDeTemporada> {
 public:
  static constexpr std::string_view kTypeName = "RecompensaFalsa";
  bool EnEvento = false;
  void describe(tw::Fields& f) override { f.field("EnEvento", EnEvento); }
  bool enEvento() override { return EnEvento; }
};

// The scene's text table, as the localisation of game/lang holds it in the game.
class TextosDePrueba : public tw::ComponentOf<TextosDePrueba, TablaDeTextos> {
 public:
  static constexpr std::string_view kTypeName = "TextosDePrueba";
  std::vector<std::string> Textos;  // key, Spanish, English, key, ...
  void describe(tw::Fields& f) override { f.field("Textos", Textos); }
  const std::vector<std::string>& filasDeTextos() const override { return Textos; }
};

// A block board that counts the refreshes a won match asks for.
class RankingFalso : public tw::ComponentOf<RankingFalso, TableroDeBloque> {
 public:
  static constexpr std::string_view kTypeName = "RankingFalso";
  bool DesdeMenuPartidas = false;
  int actualizaciones = 0;
  void actualizarDesdePartida() override {
    DesdeMenuPartidas = true;
    ++actualizaciones;
  }
};

class EntornoPartidas : public ::testing::Test, public MotorDePrueba {
 protected:
  tw::ScriptedInput guion;
  tw::Input input{&guion};
  tw::HeadlessPlatform plataforma{engine};
  MenuPartidas* mp = nullptr;
  GeneradorMapas* generador = nullptr;
  AvisoCodigo* aviso = nullptr;

  // Values written before the scene loads, as a saved game from an earlier run.
  virtual void antesDeCargar() {}

  void SetUp() override {
    engine.addSystem(input);
    engine.provide(&input);
    unirServicios();
    engine.provide<tw::Platform>(&plataforma);
    tw::registerWidgets(engine);
    registrarPartidas(engine);
    engine.components().add<RecompensaFalsa>();
    engine.components().add<RankingFalso>();
    engine.components().add<TextosDePrueba>();
    antesDeCargar();
    std::string error;
    ASSERT_TRUE(
        tw::SceneLoader::loadAll(engine, TILTWAY_SOURCE_DIR "/tests/game/play/scenes", "partidas_prueba.json", error))
        << error;
    mp = objeto("ContainerMenuPartidas").getComponent<MenuPartidas>();
    generador = objeto("GeneradorMapas").getComponent<GeneradorMapas>();
    aviso = objeto("ContainerMenuPartidas/AvisoCodigo").getComponent<AvisoCodigo>();
    ASSERT_TRUE(mp && generador && aviso);
    mp->CodigosPartidas.assign(MenuPartidas::kPistasCampania, "2-5;13.0.1.14.");
    frames(1);
  }

  int leer(const claves::ClaveInt& c) { return claves::leer(*store, c); }
  int leer(const claves::ClaveIntDinamica& c) { return claves::leer(*store, c); }

  // Balls in the scene (the template's tag).
  std::size_t bolas() { return engine.scene().findAllWithTag("Bolas").size(); }

  // Starts the campaign track `pista` (which must be unlocked) from the track menu.
  void empezarPista(int pista) {
    mp->abrirMenuPartidas();
    while (mp->MapaMostrado > pista) mp->AnteriorMapa();
    ASSERT_EQ(mp->MapaMostrado, pista);
    mp->iniciarpartida();
    segundos(0.5f);  // the ball is in play after 0.4 s
  }
  // Wins the match in progress after `monedas` coins picked up.
  void ganar(int monedas) {
    mp->MonedasObtenidas = monedas;
    mp->ganarPartida();
    frames(15);
  }
};

}  // namespace tiltway::prueba
