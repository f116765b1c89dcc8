// "Can it be finished?": the autopilot plays the new track in a game of its own, reports how
// far it got, and the finished-track panel shows its progress and then its verdict.
#include <thread>

#include "engine/platform/headless.h"
#include "entorno_editor.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/editor/prueba_terminable.h"

namespace tiltway::prueba {
namespace {

TEST(PruebaTerminable, UnaPistaSencillaSeTermina) {
  std::vector<float> progreso;
  const ResultadoAutopiloto r =
      PruebaTerminable::jugar(opcionesDelJuego(), "11-4;13.0.5.5.14.", 1.5f, [&](float f) { progreso.push_back(f); });
  EXPECT_TRUE(r.terminada()) << r.motivo;
  EXPECT_GT(r.tiempo, 5.f);
  ASSERT_GT(progreso.size(), 10u);
  EXPECT_LT(progreso.front(), 0.2f);
  EXPECT_FLOAT_EQ(progreso.back(), 1.f);
  EXPECT_GT(progreso[progreso.size() / 2], progreso.front());
}

// Three turns the same way bring the track back over its own start: the ball never gets out.
TEST(PruebaTerminable, UnaPistaQueSeCruzaNoSeTermina) {
  const ResultadoAutopiloto r = PruebaTerminable::jugar(opcionesDelJuego(), "11-4;13.1.1.1.14.", 1.5f, {});
  EXPECT_FALSE(r.terminada());
  EXPECT_EQ(r.fin, FinAutopiloto::Atascada) << r.motivo;
  EXPECT_EQ(r.pieza, 0);
  EXPECT_EQ(r.modulo, "13");
}

TEST(PruebaTerminable, UnCodigoRotoNoLlegaAJugarse) {
  const ResultadoAutopiloto r = PruebaTerminable::jugar(opcionesDelJuego(), "11-4;13.99.14.", 1.5f, {});
  EXPECT_EQ(r.fin, FinAutopiloto::Fallo);
  EXPECT_EQ(r.motivo, "the code was refused");
}

TEST(PruebaTerminable, SePuedeParar) {
  std::atomic<bool> parar{true};
  const ResultadoAutopiloto r = PruebaTerminable::jugar(opcionesDelJuego(), "11-4;13.0.14.", 1.5f, {}, &parar);
  EXPECT_EQ(r.fin, FinAutopiloto::Cancelada);
}

// The panel through the real scene: the check runs on its own thread while the game's frames
// go on, the label shows the percentage, then the verdict in the player's language.
class PanelPrueba : public EntornoEditor {
 protected:
  std::string veredicto(const std::vector<int>& piezas) {
    cm->PruebaActiva = true;
    empezarPista();
    for (int n : piezas) poner(n);
    componenteEn<tw::Button>(escena(), "Siguiente").click();
    frames(1);
    auto& texto = componenteEn<tw::Label>(escena(), "TextoTerminable");
    EXPECT_TRUE(cm->probando());
    EXPECT_NE(texto.text.find('%'), std::string::npos) << texto.text;
    while (cm->probando()) {  // frames go on while the worker plays; the test does not time it
      frames(1);
      std::this_thread::yield();
    }
    frames(1);
    return texto.text;
  }
};

TEST_F(PanelPrueba, UnaPistaTerminableDiceEnCuantosSegundos) {
  claves::escribir(juego->store(), claves::Idioma, 1);
  const std::string v = veredicto({0, 9});
  EXPECT_EQ(v.rfind("Finishable in ", 0), 0u) << v;
  EXPECT_EQ(v.substr(v.size() - 2), " s");
}

// Pieces are counted as the editor's piece counter counts them (the first placed is piece 1), so
// the start is not "piece 0" but the start.
TEST_F(PanelPrueba, UnaPistaImposibleDiceDondeSeQuedo) {
  const std::string v = veredicto({1, 1, 1});
  EXPECT_EQ(v, "El piloto automático se atascó en la salida");
}

// A track the check could not finish is not shared without a word: the first press of Share
// says so, the second shares it.
TEST_F(PanelPrueba, UnaPistaImposibleNoSeCompartePorSorpresa) {
  const std::string v = veredicto({1, 1, 1});
  auto& aviso = componenteEn<tw::Label>(escena(), "TextoTerminable");
  const auto& compartidos = juego->headlessPlatform().sharedTexts();
  EXPECT_EQ(aviso.text, v);
  ASSERT_TRUE(componenteEn<tw::Button>(escena(), "CompartirCode").click());
  EXPECT_TRUE(compartidos.empty());
  EXPECT_EQ(aviso.text, textoDe(cm->engine(), cm->LAvisoCompartir, 0));
  ASSERT_TRUE(componenteEn<tw::Button>(escena(), "CompartirCode").click());
  ASSERT_EQ(compartidos.size(), 1u);
  EXPECT_NE(compartidos[0].find(cm->Codigo), std::string::npos);
}

TEST_F(PanelPrueba, SalirDelPanelParaLaPrueba) {
  cm->PruebaActiva = true;
  empezarPista();
  poner(0);
  componenteEn<tw::Button>(escena(), "Siguiente").click();
  frames(1);
  EXPECT_TRUE(cm->probando());
  componenteEn<tw::Button>(escena(), "Salir").click();
  EXPECT_FALSE(cm->probando());
  frames(1);  // no wait: the stopped worker is let go on its own
}

}  // namespace
}  // namespace tiltway::prueba
