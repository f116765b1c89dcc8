// Fuzzes the scene loader with every component type of the game: any bytes as a scene file
// are either built (objects, components, fields, references) or refused with a message. The
// built objects are not woken: the loader is what is tested, not the game's behaviours.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/core.h"
#include "engine/core/scene_file.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "fuzz/scratch_folder.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;

// Every component type of the game, registered once: a copy is much cheaper than registering.
const tw::ComponentRegistry& gameComponents() {
  static const tw::ComponentRegistry types = [] {
    tw::Engine engine;
    tw::registerWidgets(engine);
    tw::registerPhysics(engine);
    tw::registerRender(engine);
    tiltway::registerGame(engine);
    return engine.components();
  }();
  return types;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = fuzz::scratchFolder("scene");
  {
    std::ofstream out(folder / "main.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tw::Engine engine;  // a fresh one per input: materials and templates of the last input stay out
  engine.components() = gameComponents();
  tw::SceneLoader loader(engine, folder, "main.json");
  while (loader.step()) {}
  if (loader.ready() == loader.failed()) std::abort();  // a refusal always says why, a build never complains
  return 0;
}
