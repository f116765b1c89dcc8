#pragma once
// The screens of the real game opened one after another as a player opens them, for the tests
// that look at every screen (its texts fit, its widgets do not cover each other): the tutorial's
// steps in both control schemes, every page and item of the shop, and the screens of the driver
// scripts (the pictures of docs/screenshots and the tests' own in tests/game/pantallas), each
// visited where the script takes its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/common/campos_ajenos.h"
#include "game/common/claves.h"
#include "game/economy/tienda.h"
#include "game/settings/tutorial_contr.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

// A screen reached: where (language, screen) and the panel it is about (nullptr: all of it).
using Visita = std::function<void(const std::string& donde, tw::GameObject* panel)>;
// A line of a script about to run on the loaded game, and where (language, script, line).
using AntesDeLinea = std::function<void(const std::string& linea, const std::string& donde)>;

inline std::string nombreIdioma(int idioma) { return idioma == Espanol ? "es" : "en"; }

class RecorridoPantallas : public JuegoEnPrueba {
 public:
  // A returning player's game (first start done), loaded, a few frames run.
  void abrirJuego() {
    crear();
    primerInicioHecho(store());
    cargarEscena();
    frames(2);
  }

  void idioma(int i) {
    claves::escribir(store(), claves::Idioma, i);
    ASSERT_TRUE(llamar(tw::Handle<tw::GameObject>(&objeto("Lenguage")), "CargarIdioma"));
  }

  // The five steps of the tutorial in the scheme `gyro` (0 touch, 1 tilt), the locks waited out.
  void cadaPasoDelTutorial(int i, int gyro, const Visita& visita) {
    idioma(i);
    claves::escribir(store(), claves::Gyro, gyro);
    const std::string donde = nombreIdioma(i) + (gyro ? " tilt" : " touch") + " tutorial step ";
    auto& siguiente = *objeto("SiguienteTuto").getComponent<tw::Button>();
    objeto("TutorialContr").getComponent<TutorialContr>()->IniciarTutorial();
    for (int paso = 1; paso <= 5; ++paso) {
      frames(paso <= 2 ? 5 * 60 + 12 : 30);  // the lock of the control steps; the menus grow
      visita(donde + std::to_string(paso), &objeto("menuTuto"));
      ASSERT_TRUE(siguiente.click()) << donde << paso;  // the last one closes it
    }
    frames(30);
  }

  // Every item of every page of the shop, and one more step back to the first of each page.
  void cadaPaginaDeLaTienda(int i, const Visita& visita) {
    idioma(i);
    auto& tienda = *objeto("Tienda").getComponent<Tienda>();
    auto& paginas = *objeto("TipoBola").getComponent<tw::Dropdown>();
    tienda.iniciarTienda();
    frames(30);  // the menu grows to its size
    for (int pagina = 0; pagina < static_cast<int>(paginas.options.size()); ++pagina) {
      paginas.setValue(pagina);
      for (int paso = 0; paso < 16; ++paso) {
        frames(1);
        visita(nombreIdioma(i) + " shop page " + std::to_string(pagina) + " item " + std::to_string(paso),
               &objeto("MenuTienda"));
        tienda.SigBola();
      }
    }
    tienda.CerrarTienda();
    frames(30);
  }

  // The driver scripts whose pictures are the screens: the documentation's and the tests' own.
  static std::vector<std::filesystem::path> guionesDePantallas() {
    const std::filesystem::path raiz = tw::findAssets(nullptr).parent_path();
    std::vector<std::filesystem::path> guiones;
    for (const char* carpeta : {"docs/screenshots", "tests/game/pantallas"})
      for (auto& f : std::filesystem::directory_iterator(raiz / carpeta))
        if (f.path().extension() == ".tws") guiones.push_back(f.path());
    std::sort(guiones.begin(), guiones.end());
    return guiones;
  }

  // Runs `guion` headless on a new game in language `i` (the device's language and the saved
  // one); each `screenshot FILE` visits the screen as it is then, named after the picture, and
  // `antes` sees each line before it runs once the scene is loaded. Its "# args --scene NAME"
  // and "# env TILTWAY_NAME=VALUE" lines apply as scripts/screenshots applies them; a
  // "# env LANG" gives way to `i`.
  void cadaCaptura(const std::filesystem::path& guion, int i, const Visita& visita, const AntesDeLinea& antes = {}) {
    std::ifstream in(guion);
    ASSERT_TRUE(in) << guion;
    std::stringstream texto;
    texto << (i == Espanol ? "locale es_ES\n" : "locale en_GB\n") << "store-set idioma int " << i << "\n" << in.rdbuf();
    opciones = opcionesDelJuego();
    std::vector<std::string> entorno;
    for (std::string linea; std::getline(texto, linea);) {
      if (linea.starts_with("# args --scene ")) opciones.scene = "scenes/" + linea.substr(15) + ".json";
      if (linea.starts_with("# env TILTWAY_")) entorno.push_back(linea.substr(6));
    }
    for (const std::string& e : entorno) setenv(e.substr(0, e.find('=')).c_str(), e.substr(e.find('=') + 1).c_str(), 1);
    crear();
    Capturas destino(runtime(), [&](const std::filesystem::path& foto) {
      visita(nombreIdioma(i) + " " + foto.stem().string(), nullptr);
    });
    std::ostringstream salida, errores;
    tw::ScriptRunner guionista(destino, salida, errores);
    texto.clear();
    texto.seekg(0);
    int fin = 0, numero = 0;
    const std::string nombre = nombreIdioma(i) + " " + guion.filename().string() + ":";
    for (std::string linea; fin == 0 && std::getline(texto, linea);) {
      ++numero;
      if (antes && juego->sceneLoaded()) antes(linea, nombre + std::to_string(numero - 2));
      fin = guionista.runLine(linea, numero - 2);  // the two lines put first do not count
    }
    for (const std::string& e : entorno) unsetenv(e.substr(0, e.find('=')).c_str());
    opciones = opcionesDelJuego();
    EXPECT_EQ(fin, 0) << guion << ":\n" << errores.str();
  }

 private:
  // The headless game, with a look at the screen where the script takes a picture.
  class Capturas : public tw::HeadlessTarget {
   public:
    Capturas(tw::GameRuntime& juego, std::function<void(const std::filesystem::path&)> f)
        : HeadlessTarget(juego), foto_(std::move(f)) {}
    bool screenshot(const std::filesystem::path& file, std::string&) override {
      foto_(file);
      return true;
    }

   private:
    std::function<void(const std::filesystem::path&)> foto_;
  };
};

}  // namespace tiltway::prueba
