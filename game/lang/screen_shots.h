#pragma once
// Pictures of the game: one capture of the screen, or a burst of consecutive frames, saved as
// PNG files named by the local date and time and a number, in the capture folder. The
// screenshot key (F12) takes one capture; with shift held it starts a burst. Either says, once
// the pictures are taken (so the notice is in none of them), that they were saved and where.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "game/common/common.h"

namespace tiltway {

class ScreenShots : public tw::ComponentOf<ScreenShots, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "ScreenShots";

  int capturasRafaga = 10;    // captures in a burst
  std::string tecla = "f12";  // the screenshot key
  // The key's notices, per language; "{}" the capture folder (a burst's: its count first).
  std::string LCapturaGuardada, LRafagaGuardada;  // keys of the text table
  // The current time; the wall clock unless a test sets another.
  std::function<std::time_t()> reloj = [] { return std::time(nullptr); };

  void describe(tw::Fields& f) override;
  void update() override;
  void CapturaSimple(int numero);
  void rafaga();

  // "dd-MM-yyyy-HH-mm-ss(N).png" for a local date and time.
  static std::string nombreCaptura(const std::tm& local, int numero);

 private:
  tw::Routine capturar(int n, const std::string* aviso);
  void avisar(const std::string& clave, const std::vector<std::string>& valores);
};

}  // namespace tiltway
