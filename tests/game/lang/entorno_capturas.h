#pragma once
// The real game scene, headless, with the capture folder in a fresh temporary folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/automation/automation.h"
#include "engine/platform/platform.h"
#include "game/game.h"

namespace tiltway::prueba {

class JuegoCapturas : public ::testing::Test {
 protected:
  std::filesystem::path carpeta = std::filesystem::temp_directory_path() /
                                  ("tw-capturas-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<tw::GameRuntime> juego;

  void SetUp() override {
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    juego = std::make_unique<tw::GameRuntime>(o);
    juego->engine().config().set("captureFolder", carpeta.string() + "/");
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
  }
  void TearDown() override {
    juego.reset();
    std::filesystem::remove_all(carpeta);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) juego->engine().frame(1 / 60.f);
  }
  const std::vector<std::filesystem::path>& capturas() { return juego->headlessPlatform().screenshots(); }
  int ficherosEnCarpeta() {
    if (!std::filesystem::exists(carpeta)) return 0;
    int n = 0;
    for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(carpeta)) ++n;
    return n;
  }
};

}  // namespace tiltway::prueba
