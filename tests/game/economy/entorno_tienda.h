#pragma once
// What the shop tests share: the real game scene, headless, with its own saved game (a data
// folder of the test's, so a restart reads what the last run saved); a test switches the seasonal
// event on through the daily reward object's flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/economy/recompensa_diaria.h"
#include "game/economy/tienda.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

// Values over the build settings, by setting name.
using Ajustes = std::map<std::string, std::string>;

// One installation of the game: its runtime, its data folder and ways to press and read the
// shop's controls.
class JuegoDePrueba : public JuegoEnPrueba {
 public:
  ~JuegoDePrueba() override { cerrar(); }

  std::filesystem::path datos;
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
    opciones.dataDir = datos;
    opciones.settings = opcionesDePrueba().settings;
    configurar(opciones.settings);  // in before the game's services read them (the leaderboard's address)
    crear();
    primerInicioHecho(juego->store());
    if (antes) {
      antes(juego->store());
      juego->store().save();
    }
    cargarEscena();
    if (::testing::Test::HasFatalFailure()) return;
    t = &de<Tienda>("Tienda");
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
  // The build settings this installation changes.
  virtual void configurar(Ajustes&) {}

  void guardar(const claves::ClaveInt& c, int v) {
    claves::escribir(store(), c, v);
    store().save();
  }
  int leer(const claves::ClaveInt& c) { return claves::leer(store(), c); }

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
