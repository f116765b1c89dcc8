#pragma once
// What the shop tests share: the real game scene, headless, with its own saved game (a data
// folder of the test's, so a restart reads what the last run saved); a test switches the seasonal
// event on through the daily reward object's flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/economy/recompensa_diaria.h"
#include "game/economy/tienda.h"
#include "game/game.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {

// One installation of the game: its runtime, its data folder and ways to press and read the
// shop's controls.
class JuegoDePrueba {
 public:
  virtual ~JuegoDePrueba() { cerrar(); }

  std::filesystem::path datos;
  std::unique_ptr<tw::GameRuntime> juego;
  Tienda* t = nullptr;
  RecompensaDiaria* evento = nullptr;

  // A data folder of its own, named after the test and `quien`, empty.
  void carpeta(const std::string& quien) {
    datos = std::filesystem::temp_directory_path() /
            ("tienda-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + quien +
             "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(datos);
  }
  void cerrar() {
    juego.reset();
    if (!datos.empty()) std::filesystem::remove_all(datos);
  }

  // Starts the game on the test's saved game; `antes` writes keys before the scene is created.
  void arrancar(const std::function<void(tw::SettingsStore&)>& antes = {}) {
    juego.reset();
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.dataDir = datos;
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    // The settings go in before the game's services read them (the leaderboard's address).
    o.gameServices = [this](tw::Engine& e, const std::filesystem::path& a, const std::filesystem::path& d) {
      configurar(e.config());
      return startGameServices(e, a, d);
    };
    juego = std::make_unique<tw::GameRuntime>(o);
    primerInicioHecho(juego->store());
    if (antes) {
      antes(juego->store());
      juego->store().save();
    }
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
    t = &componenteEn<Tienda>(escena(), "Tienda");
    evento = t->CodeRecompensaDiaria.get();
    ASSERT_TRUE(evento);
    frames(2);
  }
  // A new installation: a saved game with only what `antes` writes.
  void deNuevo(const std::function<void(tw::SettingsStore&)>& antes) {
    juego.reset();
    std::filesystem::remove_all(datos);
    arrancar(antes);
  }
  virtual void configurar(tw::BuildConfig&) {}

  tw::Engine& engine() { return juego->engine(); }
  tw::Scene& escena() { return engine().scene(); }
  tw::SettingsStore& store() { return juego->store(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(1 / 60.f);
  }
  void segundos(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  void guardar(const claves::ClaveInt& c, int v) {
    claves::escribir(store(), c, v);
    store().save();
  }
  int leer(const claves::ClaveInt& c) { return claves::leer(store(), c); }

  GameObject& objeto(std::string_view nombre) { return objetoEn(escena(), nombre); }
  bool pulsar(std::string_view boton) { return componenteEn<tw::Button>(escena(), boton).click(); }
  std::string etiqueta(std::string_view nombre) { return componenteEn<tw::Label>(escena(), nombre).text; }
  tw::TextInput& campo(std::string_view nombre) { return componenteEn<tw::TextInput>(escena(), nombre); }
  bool activo(std::string_view nombre) { return objeto(nombre).activeInHierarchy(); }

  // Opens the shop from the main menu's button.
  void abrir() {
    ASSERT_TRUE(pulsar("AbrirTienda"));
    frames(15);
  }
  void pagina(int p) { componenteEn<tw::Dropdown>(escena(), "TipoBola").setValue(p); }
  int posicion(int p) {
    const int* contadores[] = {&t->mostradoN, &t->MostradoP, &t->MostradoEs, &t->MostradoCa};
    return *contadores[p];
  }
  // Pages forward to the item at `pos` of page `p` with the Next button.
  void irA(int p, int pos) {
    pagina(p);
    for (int i = 0; i < 8 && posicion(p) < pos; ++i) pulsar("SiguienteBola");
    ASSERT_EQ(posicion(p), pos);
  }
};

class EntornoTienda : public ::testing::Test, public JuegoDePrueba {
 protected:
  void SetUp() override {
    carpeta("juego");
    arrancar();
  }
  void TearDown() override { cerrar(); }
};

}  // namespace tiltway::prueba
