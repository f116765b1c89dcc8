#pragma once
// One leaderboard service shared by several installations of the game, as players meet on it:
// the real tiltway-board program serving on loopback (its boards made with new-board, the gift
// board secret, as the board list says), or the game's embedded default started on its own. Each
// installation gets the settings that point it there (webURL and every board's code pair). Its
// rankings take plain adds, unless it is made `verificados`: then they are verified as the list
// says, and the service plays the uploaded runs on the game. The including target defines
// TILTWAY_BOARD_BIN.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "board/board.h"
#include "engine/automation/automation.h"
#include "game/autopilot/verificador_vueltas.h"
#include "game/game.h"
#include "tests/board/board_process.h"

namespace tiltway::prueba {

enum class ClaseDeServicio { Programa, Embebido };
inline std::string nombreDe(const ::testing::TestParamInfo<ClaseDeServicio>& i) {
  return i.param == ClaseDeServicio::Programa ? "TiltwayBoard" : "Embebido";
}

class ServicioCompartido {
 public:
  explicit ServicioCompartido(ClaseDeServicio clase, std::vector<std::string> opcionesServe = {},
                              bool verificados = false)
      : verificados_(verificados) {
    carpeta_ = std::filesystem::temp_directory_path() /
               ("servicio-" + std::to_string(::getpid()) + "-" + std::to_string(++contador()));
    std::filesystem::remove_all(carpeta_);
    std::filesystem::create_directories(carpeta_);
    auto tableros = board::loadBoards(tw::findAssets(nullptr) / "config" / "boards.json");
    // The installations' test games add plain totals (JuegoEnPrueba): their boards are not verified.
    if (!verificados)
      for (board::BoardSpec& b : tableros) b.rules.verified = false;
    if (clase == ClaseDeServicio::Embebido) {
      embebido_ = board::EmbeddedService::start(carpeta_, tableros, {},
                                                verificados ? verificadorDeVueltas(opcionesDelJuego()) : nullptr);
      webURL_ = embebido_->baseUrl();
      for (const board::EmbeddedBoard& b : embebido_->boards()) codigos_[b.name] = b.codes;
      return;
    }
    const std::string db = (carpeta_ / "boards.db").string();
    for (const board::BoardSpec& b : tableros) {
      std::string orden = "new-board --db " + db + " ";
      if (b.rules.secret)
        orden += "--secret --max-score " + std::to_string(b.rules.maxScore) + " --max-seconds " +
                 std::to_string(b.rules.maxSeconds) + " ";
      if (b.rules.verified) orden += "--verified ";
      const board::testing::Finished hecho = board::testing::runBoard(orden + b.name);
      EXPECT_EQ(hecho.exitCode, 0) << hecho.out;
      codigos_[b.name] = board::testing::parseCodes(hecho.out);
    }
    if (verificados) opcionesServe.insert(opcionesServe.end(), {"--assets", tw::findAssets(nullptr).string()});
    programa_ = std::make_unique<board::testing::Server>(db, opcionesServe);
    EXPECT_GT(programa_->port(), 0) << programa_->firstLine();
    webURL_ = programa_->webURL();
  }
  ~ServicioCompartido() {
    parar();
    std::error_code ec;
    std::filesystem::remove_all(carpeta_, ec);
  }

  // The settings of an installation that plays on this service.
  std::map<std::string, std::string> ajustes() const {
    std::map<std::string, std::string> a{{"webURL", webURL_}, {"verifiedRankings", verificados_ ? "1" : "0"}};
    for (const auto& [nombre, c] : codigos_) {
      a[nombre + ".privateCode"] = c.privateCode;
      a[nombre + ".publicCode"] = c.publicCode;
    }
    return a;
  }
  const std::string& webURL() const { return webURL_; }
  const board::Codes& codigos(const std::string& tablero) const { return codigos_.at(tablero); }
  // The service goes away (its port then refuses connections).
  void parar() {
    if (programa_) programa_->stop();
    programa_.reset();
    embebido_.reset();
  }

 private:
  static int& contador() {
    static int n = 0;
    return n;
  }
  bool verificados_ = false;
  std::filesystem::path carpeta_;
  std::unique_ptr<board::testing::Server> programa_;
  std::unique_ptr<board::EmbeddedService> embebido_;
  std::string webURL_;
  std::map<std::string, board::Codes> codigos_;
};

}  // namespace tiltway::prueba
