#include "game/play/loading.h"

#include <charconv>

namespace tiltway {

void Loading::describe(tw::Fields& f) {
  f.field("sceneToLoad", sceneToLoad);
  f.field("percentText", percentText);
  f.field("progressImage", progressImage);
}

void Loading::awake() { startRoutine(LoadScene()); }

std::string Loading::textoPorcentaje(float p) {
  // The shortest text that reads back as the same number: 45 -> "45", 12.5 -> "12.5".
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, p * 100, std::chars_format::fixed);
  return std::string(buf, r.ptr) + "%";
}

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
  carga->allowActivation();
}

}  // namespace tiltway
