// The scene does not depend on the names of its part files: loaded with its parts in the
// opposite order (each renamed to sort the other way round, its content untouched), the game
// starts with every behaviour in the same state, the seasonal event included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/core/fields.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {
namespace {

namespace fs = std::filesystem;

// An assets folder that is the real one with the scene's parts in reverse name order: every
// entry linked, the parts linked under new names ("99_" for the first, "98_" the second...).
fs::path assetsAlReves(const fs::path& real, const fs::path& destino) {
  fs::remove_all(destino);
  fs::create_directories(destino / "scenes" / "parts");
  for (auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "scenes") fs::create_symlink(e.path(), destino / e.path().filename());
  for (auto& e : fs::directory_iterator(real / "scenes"))
    if (e.path().filename() != "parts") fs::create_symlink(e.path(), destino / "scenes" / e.path().filename());
  std::vector<fs::path> partes;
  for (auto& e : fs::directory_iterator(real / "scenes" / "parts")) partes.push_back(e.path());
  std::sort(partes.begin(), partes.end());
  for (std::size_t i = 0; i < partes.size(); ++i) {
    const std::string nuevo = std::to_string(99 - i) + "_" + partes[i].filename().string();
    fs::create_symlink(partes[i], destino / "scenes" / "parts" / nuevo);
  }
  return destino;
}

// Every component's plain fields (flags, numbers, texts, vectors: a label's text as much as a
// behaviour's state), what its object and template references name, and whether each object
// is active, by object path and type: the state a game starts in.
std::map<std::string, std::string> estado(tw::Scene& escena) {
  std::map<std::string, std::string> r;
  std::vector<tw::GameObject*> pila;
  for (auto& raiz : escena.roots()) pila.push_back(raiz.get());
  while (!pila.empty()) {
    tw::GameObject* o = pila.back();
    pila.pop_back();
    for (std::size_t i = 0; i < o->childCount(); ++i) pila.push_back(&o->child(i));
    r[o->path() + " active"] = o->activeSelf() ? "1" : "0";
    for (auto& c : o->components()) {
      tw::Fields f = c->fields();
      for (const tw::FieldInfo& i : f.fields()) {
        std::ostringstream v;
        switch (i.kind) {
          case tw::FieldKind::Bool:
            v << *static_cast<bool*>(i.ptr);
            break;
          case tw::FieldKind::Int:
            v << *static_cast<int*>(i.ptr);
            break;
          case tw::FieldKind::Float:
            v << *static_cast<float*>(i.ptr);
            break;
          case tw::FieldKind::Text:
            v << *static_cast<std::string*>(i.ptr);
            break;
          case tw::FieldKind::Vec3:
            v << tw::formatVec3(*static_cast<tw::Vec3*>(i.ptr));
            break;
          case tw::FieldKind::ObjectList:
            for (auto& h : *static_cast<std::vector<tw::Handle<tw::GameObject>>*>(i.ptr))
              v << (h ? h->name() : "-") << ",";
            break;
          default:
            continue;
        }
        r[o->path() + " " + std::string(c->typeName()) + "." + std::string(i.name)] = v.str();
      }
    }
  }
  return r;
}

class OrdenDePartes : public ::testing::TestWithParam<bool> {};

TEST_P(OrdenDePartes, TheGameStartsTheSameWithItsPartsInTheOtherOrder) {
  const bool evento = GetParam();
  const fs::path real = tw::findAssets(nullptr);
  const fs::path alReves = assetsAlReves(
      real, fs::temp_directory_path() / ("tw-partes-" + std::to_string(::getpid()) + (evento ? "-e" : "")));
  std::map<std::string, std::string> antes, despues;
  for (const fs::path& assets : {real, alReves}) {
    JuegoEnPrueba j;
    j.opciones = opcionesDelJuego(assets);
    if (evento) j.opciones.settings["enEvento"] = "1";
    j.crear();
    primerInicioHecho(j.store());
    j.cargarEscena();
    if (::testing::Test::HasFatalFailure()) return;
    j.frames(30);
    auto& mp = j.de<MenuPartidas>("ContainerMenuPartidas");
    EXPECT_EQ(mp.EnEvento, evento) << assets;
    ASSERT_GT(mp.Modulos.size(), static_cast<std::size_t>(kModuloPremio));
    EXPECT_EQ(mp.Modulos[kModuloPremio].get(), (evento ? mp.PremioCaja : mp.PremioMoneda).get()) << assets;
    (assets == real ? antes : despues) = estado(j.escena());
  }
  fs::remove_all(alReves);
  ASSERT_GE(antes.size(), 500u);
  std::string diferencias;
  for (const auto& [campo, valor] : antes) {
    auto it = despues.find(campo);
    if (it == despues.end())
      diferencias += campo + ": missing\n";
    else if (it->second != valor)
      diferencias += campo + ": " + valor + " / " + it->second + "\n";
  }
  EXPECT_EQ(antes.size(), despues.size());
  EXPECT_TRUE(diferencias.empty()) << diferencias;
}

INSTANTIATE_TEST_SUITE_P(EventoSiYNo, OrdenDePartes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InTheEvent" : "OutOfTheEvent"; });

}  // namespace
}  // namespace tiltway::prueba
