// The defeat panel: game time stands still while it is shown and gets its scale back however
// it goes; continue, restart and the real-time countdown, which restarts once at most.
#include <algorithm>

#include "entorno_objetos.h"

namespace tiltway::prueba {
namespace {

// Plays a short code track in the headless game, then switches the defeat panel on over it and
// checks what each way out leaves behind. SetUp gets the match running and only then marks the
// log, so its own start is not counted by reinicios(). Activating the panel's object is all the
// tests do to bring on both the freeze and the countdown. They wait with segundos(), which still
// advances real time while timeScale is 0, so the countdown can run out although the match stands
// still.
class PanelDerrota : public EntornoObjetos {
 protected:
  tw::GameObject* panel = nullptr;
  derrota* d = nullptr;
  std::size_t marca = 0;

  void SetUp() override {
    EntornoObjetos::SetUp();
    panel = &objeto("MenuDerrota");
    d = panel->getComponent<derrota>();
    ASSERT_TRUE(d);
    ASSERT_FALSE(panel->activeSelf());
    empezarCodigo("0-0;13.0.14.");
    ASSERT_TRUE(mp->Mapa && mp->Bola);
    // 1.5 differs from 1, so the tests can tell a scale that was given back from a plain reset to
    // 1.
    ASSERT_EQ(engine.time().timeScale, 1.5f);
    segundos(1);
    marca = engine.log().mark();
  }
  // Match starts since the panel's test began (every start logs "paso 0").
  long reinicios() {
    auto l = engine.log().since(marca);
    return std::count(l.begin(), l.end(), "paso 0");
  }
  void mostrarPanel() { panel->setActive(true); }
  // A missing label gives a text that no countdown check expects, so the test fails readably
  // instead of dereferencing null.
  std::string cuenta() { return d->tiempo ? d->tiempo->text : "(no label)"; }
};

struct Salida {
  const char* nombre;
  void (*salir)(tw::GameObject& panel, derrota& d);
};

class FormasDeSalir : public PanelDerrota, public ::testing::WithParamInterface<Salida> {};

TEST_P(FormasDeSalir, FreezesTheGameAndGivesTheScaleBack) {
  const tw::Vec3 bolaAntes = bola().transform().position();
  const float relojAntes = mp->TiempoFloat;
  mostrarPanel();
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_EQ(d->Vjuego, 1.5f);
  segundos(1.5f);
  EXPECT_EQ(mp->TiempoFloat, relojAntes) << "the match timer ran behind the panel";
  EXPECT_EQ(bola().transform().position(), bolaAntes);

  GetParam().salir(*panel, *d);
  frames(1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Derrota, FormasDeSalir,
    ::testing::Values(Salida{"SwitchedOffByOthers", [](tw::GameObject& p, derrota&) { p.setActive(false); }},
                      Salida{"ContinueButton", [](tw::GameObject&, derrota& d) { d.Continuar->click(); }},
                      Salida{"RestartButton", [](tw::GameObject&, derrota& d) { d.Reiniciar->click(); }}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(PanelDerrota, ContinueGoesOnWithTheSameTrackAndNeverRestartsLater) {
  tw::GameObject* mapa = mp->Mapa.get();
  mostrarPanel();
  segundos(1);
  const tw::Vec3 bolaAntes = bola().transform().position();
  d->Continuar->click();
  EXPECT_EQ(bola().transform().position(), bolaAntes);
  EXPECT_TRUE(mp->menuEnPartida->activeSelf());
  segundos(5);  // well past the end of the countdown
  EXPECT_EQ(reinicios(), 0);
  EXPECT_EQ(mp->Mapa.get(), mapa);
  EXPECT_TRUE(mp->partidaCurso);
  EXPECT_EQ(mp->menuEnPartida->transform().localScale(), tw::Vec3(1)) << "the in-match menu stayed hidden";
}

TEST_F(PanelDerrota, RestartBuildsTheSameTrackAnewOnce) {
  // Kept only to compare addresses: the restart replaces this track, so the piece names are copied
  // out before it and the pointer is not followed afterwards.
  tw::GameObject* mapa = mp->Mapa.get();
  const std::vector<std::string> piezas = modulosDe(*mapa);
  ASSERT_EQ(piezas.size(), 3u);
  mostrarPanel();
  segundos(0.5f);
  d->Reiniciar->click();
  segundos(5);
  EXPECT_EQ(reinicios(), 1);
  ASSERT_TRUE(mp->Mapa);
  EXPECT_NE(mp->Mapa.get(), mapa);
  EXPECT_EQ(modulosDe(*mp->Mapa), piezas);
  EXPECT_TRUE(mp->Bola);
  EXPECT_EQ(engine.time().timeScale, 1.5f);
}

// The looks fall between label changes: 3s at 0.5 s, 2s at 1.5 s, 1s at 2.5 s. By 3.2 s the label
// reads 0s, the restart is logged and the panel is closed.
TEST_F(PanelDerrota, CountdownInRealTimeThenOneRestart) {
  mostrarPanel();
  EXPECT_EQ(cuenta(), "3s");
  segundos(0.5f);
  EXPECT_EQ(cuenta(), "3s");
  segundos(1);
  EXPECT_EQ(cuenta(), "2s");
  segundos(1);
  EXPECT_EQ(cuenta(), "1s");
  EXPECT_EQ(reinicios(), 0);
  segundos(0.7f);
  EXPECT_EQ(cuenta(), "0s");
  EXPECT_EQ(reinicios(), 1);
  EXPECT_FALSE(panel->activeSelf());
  segundos(5);
  EXPECT_EQ(reinicios(), 1);
}

TEST_F(PanelDerrota, RestartPressedDuringTheCountdownStopsIt) {
  mostrarPanel();
  segundos(1.5f);
  d->Reiniciar->click();
  segundos(6);
  EXPECT_EQ(reinicios(), 1);
}

TEST_F(PanelDerrota, AStoppedCountdownLeavesThePanelWaitingFrozen) {
  mostrarPanel();
  segundos(1.5f);
  d->pararCuentaAtras();
  segundos(5);
  EXPECT_EQ(reinicios(), 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 0);
}

// The first countdown is left at 2.5 s and would run out 0.5 s after Continue, within the second
// of play; no restart at the end shows that it did not live on beside the new one.
TEST_F(PanelDerrota, ShowingItAgainCountsFromThreeAgain) {
  mostrarPanel();
  segundos(2.5f);
  d->Continuar->click();
  segundos(1);
  mostrarPanel();
  EXPECT_EQ(cuenta(), "3s");
  segundos(1.5f);
  EXPECT_EQ(cuenta(), "2s");
  EXPECT_EQ(reinicios(), 0);
}

}  // namespace
}  // namespace tiltway::prueba
