#pragma once
// Where pictures of the game go: the build's "captureFolder" setting, which the game points at
// captures/ in the data folder when it is not set; captures/ in the working folder without
// either (a run with no data folder).

#include <filesystem>

#include "engine/core/core.h"

namespace tiltway {

std::filesystem::path carpetaCapturas(tw::Engine& engine);
// Points an unset "captureFolder" at captures/ in the data folder (nothing without one).
void carpetaCapturasPorDefecto(tw::Engine& engine, const std::filesystem::path& dataDir);

}  // namespace tiltway
