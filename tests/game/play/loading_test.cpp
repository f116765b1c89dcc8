// The loading screen: what it shows for a given progress, and the whole way from the game's own
// loading scene to a (small) game scene taking over.
#include <filesystem>
#include <fstream>

#include "engine/core/scene_file.h"
#include "entorno_escenario.h"
#include "game/play/loading.h"

namespace tiltway::prueba {
namespace {

namespace fs = std::filesystem;

TEST(Loading, ShowsThePercentageAndFillsTheBar) {
  tw::Engine engine;
  GameObject& o = engine.scene().create("Carga");
  auto& texto = o.addComponent<tw::Label>();
  auto& barra = o.addComponent<tw::Image>();
  Loading pantalla;  // not in a scene: nothing loads, only the display is tried
  pantalla.percentText = &texto;
  pantalla.progressImage = &barra;
  struct Caso {
    float p;
    const char* texto;
    float relleno;
  } casos[] = {{0, "0%", 0},
               {0.45f, "45%", 0.45f},
               {0.15f, "15%", 0.15f},
               {0.6283019f, "63%", 0.6283019f},
               {0.125f, "13%", 0.125f},
               {0.899f, "90%", 0.899f},
               {0.9f, "100%", 1},
               {1, "100%", 1}};
  for (const Caso& c : casos) {
    pantalla.mostrarProgreso(c.p);
    EXPECT_EQ(texto.text, c.texto) << c.p;
    EXPECT_EQ(barra.fillAmount, c.relleno) << c.p;
  }
}

// Reads the loading screen at the end of every frame, before a scene that took over removes it.
class LecturaCarga : public tw::System {
 public:
  tw::Handle<tw::Label> texto;
  tw::Handle<tw::Image> barra;
  std::vector<std::string> textos;
  std::vector<float> rellenos;
  void onRender(tw::Engine&) override {
    if (!texto || !barra) return;
    textos.push_back(texto->text);
    rellenos.push_back(barra->fillAmount);
  }
};

class PantallaDeCarga : public EntornoEscenario {
 protected:
  fs::path carpeta = fs::temp_directory_path() / ("tiltway-carga-" + std::to_string(::getpid()));
  std::unique_ptr<tw::SceneLoading> carga;
  LecturaCarga lectura;

  void SetUp() override {
    fs::create_directories(carpeta / "scenes");
    fs::copy_file(TILTWAY_SOURCE_DIR "/assets/scenes/loading.json", carpeta / "scenes/loading.json");
    // A game scene big enough to take many frames at one piece of work per frame.
    std::ofstream juego(carpeta / "scenes/game.json");
    juego << R"({"templates": [{"name": "Plantilla"}], "objects": [)";
    for (int i = 0; i < 30; ++i)
      juego << (i ? "," : "") << R"({"name": "Pieza)" << i << R"(", "template": "Plantilla"})";
    juego << "]}";
    juego.close();
    carga = std::make_unique<tw::SceneLoading>(engine, carpeta);
    carga->setStepBudget(0);
    engine.addSystem(*carga);
    engine.provide(carga.get());
    engine.addSystem(lectura);
  }
  void TearDown() override { fs::remove_all(carpeta); }
};

TEST_F(PantallaDeCarga, FollowsTheRealLoadAndLetsTheGameSceneIn) {
  cargar("scenes/loading.json", carpeta.string());
  lectura.texto = &componente<tw::Label>("percentText");
  lectura.barra = &componente<tw::Image>("progressImage");
  // The first look is taken in the frame the load begins.
  EXPECT_EQ(lectura.texto->text, "0%");

  for (int i = 0; i < 300 && !carga->isDone(); ++i) frames(1);
  frames(1);
  ASSERT_TRUE(carga->isDone()) << carga->error();
  EXPECT_NE(engine.scene().find("Pieza29"), nullptr);
  EXPECT_EQ(engine.scene().find("Loading"), nullptr);
  EXPECT_EQ(engine.scene().find("PantallaCarga"), nullptr);

  ASSERT_GE(lectura.textos.size(), 10u) << "the load is shown as it goes, not in one jump";
  EXPECT_EQ(lectura.textos.back(), "100%");
  EXPECT_EQ(lectura.rellenos.back(), 1);
  for (std::size_t i = 0; i + 1 < lectura.textos.size(); ++i) {
    EXPECT_LT(lectura.rellenos[i], Loading::kCargaRetenida);
    EXPECT_LE(lectura.rellenos[i], lectura.rellenos[i + 1]);
  }
  // This scene is 34 equal pieces of work, the bar stopping at 0.9 until the scene is let in:
  // the real fractions 0.9 x k / 34 carry float noise, the screen shows whole percentages.
  const std::vector<std::string> esperados = {"0%",  "3%",  "5%",  "8%",  "11%", "13%", "16%", "19%", "21%",
                                              "24%", "26%", "29%", "32%", "34%", "37%", "40%", "42%", "45%",
                                              "48%", "50%", "53%", "56%", "58%", "61%", "64%", "66%", "69%",
                                              "71%", "74%", "77%", "79%", "82%", "85%", "87%", "100%"};
  EXPECT_EQ(lectura.textos, esperados);
}

TEST_F(PantallaDeCarga, ABrokenGameSceneLeavesTheScreenUpWithALogLine) {
  std::ofstream(carpeta / "scenes/game.json") << R"({"objects": [{"name": "X", "template": "NoExiste"}]})";
  cargar("scenes/loading.json", carpeta.string());
  frames(120);
  EXPECT_FALSE(carga->isDone());
  EXPECT_NE(engine.scene().find("PantallaCarga"), nullptr);
  const auto& lineas = engine.log().lines();
  EXPECT_TRUE(
      std::any_of(lineas.begin(), lineas.end(), [](const std::string& l) { return l.starts_with("Error loading: "); }));
}

}  // namespace
}  // namespace tiltway::prueba
