/*
 * Takes screenshots on a key press, one at a time or as a burst with shift held. Both ways end in
 * CapturaSimple, which names the file from the local time and a number.
 */
#include "game/lang/screen_shots.h"

#include <cstdio>
#include <system_error>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/common/carpeta_capturas.h"

namespace tiltway {

void ScreenShots::describe(tw::Fields& f) {
  f.field("capturasRafaga", capturasRafaga);
  f.field("tecla", tecla);
  f.operation("rafaga", [this] { rafaga(); });
  f.operation("CapturaSimple", [this](tw::OperationArgs a) { CapturaSimple(a.empty() ? 0 : std::atoi(a[0].c_str())); });
}

void ScreenShots::update() {
  auto* input = engine().service<tw::Input>();
  // The key is ignored while a text field has the focus, so typing it takes no picture.
  if (!input || input->state().textFocus || !input->state().keyDown(tecla)) return;
  if (input->state().key("shift")) rafaga();
  else CapturaSimple(0);
}

std::string ScreenShots::nombreCaptura(const std::tm& t, int numero) {
  char texto[64];
  // tm_mon counts from 0 and tm_year from 1900: 2 and 124 print as 03 and 2024.
  std::snprintf(texto, sizeof texto, "%02d-%02d-%04d-%02d-%02d-%02d(%d).png", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec, numero);
  return texto;
}

void ScreenShots::CapturaSimple(int numero) {
  auto* plataforma = engine().service<tw::Platform>();
  if (!plataforma) return;
  const std::time_t ahora = reloj();
  std::tm local{};
  localtime_r(&ahora, &local);
  const auto donde = carpetaCapturas(engine());
  std::error_code error;
  // With an error code this call does not throw, and a folder that already exists is no error.
  std::filesystem::create_directories(donde, error);
  plataforma->captureScreenshot(donde / nombreCaptura(local, numero));
}

namespace {
tw::Routine capturarRafaga(ScreenShots& capturas, int n) {
  for (int i = 0; i < n; ++i) {
    // The index keeps names apart when several shots fall within the same second.
    capturas.CapturaSimple(i);
    co_await tw::EndOfFrame{};
    co_await tw::EndOfFrame{};
  }
  co_await tw::EndOfFrame{};
}
}  // namespace

// The count is copied here, so changing capturasRafaga later leaves a running burst alone; zero
// takes no shots.
void ScreenShots::rafaga() { startRoutine(capturarRafaga(*this, capturasRafaga)); }

}  // namespace tiltway
