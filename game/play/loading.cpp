#include "game/play/loading.h"

#include <cmath>
#include <string>

#include "engine/net/net.h"

#include "engine/core/fields.h"
#include "engine/core/scene_file.h"

namespace tiltway {

void Loading::describe(tw::Fields& f) {
  f.field("sceneToLoad", sceneToLoad);
  f.field("percentText", percentText);
  f.field("progressImage", progressImage);
}

void Loading::awake() { startRoutine(LoadScene()); }

// Whole percentages: a load fraction carries float noise (0.15 x 100 is 15.000001).
std::string Loading::textoPorcentaje(float p) { return std::to_string(std::lround(p * 100)) + "%"; }

void Loading::mostrarProgreso(float p) {
  const bool completa = p >= kCargaRetenida;
  if (percentText) percentText->text = completa ? "100%" : textoPorcentaje(p);
  if (progressImage) progressImage->fillAmount = completa ? 1 : p;
}

tw::Routine Loading::LoadScene() {
  auto* carga = engine().service<tw::SceneLoading>();
  if (!carga) {
    engine().log().line("Loading: no scene loading here");
    co_return;
  }
  carga->begin(sceneToLoad);
  // The first look happens in the frame the load begins.
  while (true) {
    const float p = carga->progress();
    mostrarProgreso(p);
    if (p >= kCargaRetenida) break;
    if (!carga->error().empty()) {
      // A broken game scene: the screen stays as it is, the log says why.
      engine().log().line("Error loading: " + carga->error());
      co_return;
    }
    co_await tw::NextFrame{};
  }
  // The time query started on this screen is answered before the game scene, whose calendar
  // needs it, is let in; the screen goes on drawing meanwhile.
  auto* red = engine().service<tw::UdpQueries>();
  auto* http = engine().service<tw::HttpClient>();
  while ((red && red->anyRunning()) || (http && http->keptUnfinished())) co_await tw::NextFrame{};
  carga->allowActivation();
}

}  // namespace tiltway
