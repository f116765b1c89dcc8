/*
 * Reads and seeds one setting in which empty text counts as unset; seeding has to come before any
 * lookup meant to reach the data folder.
 */
#include "game/common/carpeta_capturas.h"

namespace tiltway {

std::filesystem::path carpetaCapturas(tw::Engine& engine) {
  const std::string ajuste = engine.config().get("captureFolder");
  return ajuste.empty() ? std::filesystem::path("captures") : std::filesystem::path(ajuste);
}

void carpetaCapturasPorDefecto(tw::Engine& engine, const std::filesystem::path& dataDir) {
  if (dataDir.empty() || !engine.config().get("captureFolder").empty()) return;
  engine.config().set("captureFolder", (dataDir / "captures").string() + "/");
}

}  // namespace tiltway
