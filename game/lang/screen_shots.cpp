/*
 * Turns a key press or an operation into screenshots written through the platform service. update
 * and rafaga start the routine capturar, which calls CapturaSimple for each picture and leaves
 * frames between them; avisar then fills in and shows the notice, if one was asked for.
 * CapturaSimple also works alone, without waiting or notice.
 */
#include "game/lang/screen_shots.h"

#include <cstdio>
#include <system_error>

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "game/common/carpeta_capturas.h"
#include "game/common/claves.h"
#include "game/common/textos.h"

namespace tiltway {

void ScreenShots::describe(tw::Fields& f) {
  f.field("capturasRafaga", capturasRafaga);
  f.field("tecla", tecla);
  f.field("LCapturaGuardada", LCapturaGuardada);
  f.field("LRafagaGuardada", LRafagaGuardada);
  f.operation("rafaga", [this] { rafaga(); });
  // Without an argument, or with one that is no number, the picture gets number 0.
  f.operation("CapturaSimple", [this](tw::OperationArgs a) { CapturaSimple(a.empty() ? 0 : std::atoi(a[0].c_str())); });
}

void ScreenShots::update() {
  auto* input = engine().service<tw::Input>();
  // With a text field in focus the key is ignored, so typing takes no pictures.
  if (!input || input->state().textFocus || !input->state().keyDown(tecla)) return;
  if (input->state().key("shift"))
    startRoutine(capturar(capturasRafaga, &LRafagaGuardada));
  else
    startRoutine(capturar(1, &LCapturaGuardada));
}

// One capture a frame; a notice, when there is one, after the last picture is written, so it
// shows in none of them.
tw::Routine ScreenShots::capturar(int n, const std::string* aviso) {
  // Two ends of frame follow each request and one more follows the loop: a burst of 10 waits 21
  // times before its notice. The routine keeps only the pointer aviso, so the string must outlive
  // it; the callers pass members of this component or null.
  for (int i = 0; i < n; ++i) {
    CapturaSimple(i);
    co_await tw::EndOfFrame{};
    co_await tw::EndOfFrame{};
  }
  co_await tw::EndOfFrame{};
  if (!aviso) co_return;
  const std::string carpeta = carpetaCapturas(engine()).string();
  if (n > 1)
    avisar(*aviso, {std::to_string(n), carpeta});
  else
    avisar(*aviso, {carpeta});
}

void ScreenShots::avisar(const std::string& clave, const std::vector<std::string>& valores) {
  auto* plataforma = engine().service<tw::Platform>();
  if (!plataforma) return;
  std::string texto = textoDe(engine(), clave, claves::leer(almacen(engine()), claves::Idioma));
  std::size_t desde = 0;
  for (const std::string& v : valores) {
    const auto p = texto.find("{}", desde);
    if (p == std::string::npos) break;
    texto.replace(p, 2, v);
    // Searching goes on behind the inserted value, so a "{}" inside a folder name is not taken for
    // the next placeholder. Values left without a placeholder are dropped.
    desde = p + v.size();
  }
  if (!texto.empty()) plataforma->showNotice(texto);
}

std::string ScreenShots::nombreCaptura(const std::tm& t, int numero) {
  char texto[64];
  // tm counts months from 0 and years from 1900. 5 March 2024, 09:07:03, number 2 gives
  // "05-03-2024-09-07-03(2).png"; the number keeps apart pictures of a burst taken within one
  // second.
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
  // The error_code form does not throw when the folder cannot be made.
  std::filesystem::create_directories(donde, error);
  plataforma->captureScreenshot(donde / nombreCaptura(local, numero));
}

// Null instead of a text key: a burst started this way ends without a notice.
void ScreenShots::rafaga() { startRoutine(capturar(capturasRafaga, nullptr)); }

}  // namespace tiltway
