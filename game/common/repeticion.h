#pragma once
// The game's side of replays: the presses a replay keeps (named "Object.operation", run again by
// name when it plays), where the best run of each campaign track is kept (replays/ in the data
// folder, "replayFolder" of the build settings), and keeping it when a run beats it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/replay/replay.h"
#include "engine/store/store.h"

namespace tiltway {

// A match's time as the record keeps it ("RecordInt"), and the block boards add it up: whole
// seconds, rounded to the nearest.
int segundosDeRecord(float tiempo);

// The kinds of match a replay tells apart.
enum class TipoRepeticion { Campania = 0, Diaria = 1, Codigo = 2 };

// A press of the player during a match, on the behaviour `b`: the replay of the match keeps it.
void anotarPulsacion(tw::Behaviour& b, std::string_view operacion);
// Runs a press kept by a replay; false when the scene has no such object or operation.
bool repetirPulsacion(tw::Engine& engine, const std::string& pulsacion);

// Puts the saved values a replay keeps (the control scheme, the skills owned, the coins, the
// ball speed) into a store before the replay's match starts.
void prepararAlmacenParaVuelta(tw::SettingsStore& store, const tw::Replay& vuelta);
// The settings menu's control sliders as the replay's match had them, by name.
std::map<std::string, float> ajustesDeControlDeVuelta(const tw::Replay& vuelta);

// The folder of the best runs; empty without a data folder (nothing is kept).
std::filesystem::path carpetaRepeticiones(tw::Engine& engine);
void carpetaRepeticionesPorDefecto(tw::Engine& engine, const std::filesystem::path& dataDir);
std::string nombreMejorVuelta(int pista);  // "track-012.twr"
std::filesystem::path archivoMejorVuelta(tw::Engine& engine, int pista);

// Keeps `vuelta` as the track's best run when it is faster than the one kept, or none is. A
// damaged file is set aside (the record's time in the saved game stays as it is). Logs why a
// run could not be kept; true when it was kept. With no data folder the runs are kept in
// memory while the game runs (a headless script makes and watches them so).
bool guardarSiMejorVuelta(tw::Engine& engine, const tw::Replay& vuelta);
// A run shared from another game: a replay file's path, or the text the share sheet carried.
std::optional<tw::Replay> vueltaCompartida(const std::string& archivoOTexto, std::string& porque);

// The best run kept for a track, if there is one that reads.
std::optional<tw::Replay> mejorVuelta(tw::Engine& engine, int pista);

}  // namespace tiltway
