/*
 * Runs the game with captures sent to a folder of the test's own and lets tests compare two views
 * of the result: the paths the platform registered and the files on disk.
 */
#pragma once
// The real game scene, headless, with the capture folder in a fresh temporary folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/headless.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

class JuegoCapturas : public ::testing::Test, public JuegoEnPrueba {
 protected:
  // Process id and test name keep parallel runs apart.
  std::filesystem::path carpeta =
      std::filesystem::temp_directory_path() / ("tw-capturas-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    opciones.settings["captureFolder"] = carpeta.string() + "/";
    cargarEscena();
  }
  void TearDown() override {
    // The game is released before its folder is deleted.
    juego.reset();
    std::filesystem::remove_all(carpeta);
  }
  const std::vector<std::filesystem::path>& capturas() { return juego->headlessPlatform().screenshots(); }
  int ficherosEnCarpeta() {
    // directory_iterator throws on a missing folder, which here simply counts as zero files.
    if (!std::filesystem::exists(carpeta)) return 0;
    int n = 0;
    for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(carpeta)) ++n;
    return n;
  }
};

}  // namespace tiltway::prueba
