#pragma once
// Scene files: loading a scene (JSON; the format is docs/scene-files.md) in one go or a little
// every frame behind a loading screen.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/fwd.h"
#include "engine/core/system.h"

namespace tw {

// Loads a scene file (JSON, see docs/scene-files.md) into the engine in small steps, so a
// loading screen can show real progress: materials, templates, then the objects, whose
// references by name are resolved before any of them goes live. Nothing joins the live scene
// before activate().
class SceneLoader {
 public:
  SceneLoader(Engine& engine, std::filesystem::path assetsRoot, std::string sceneFile);
  ~SceneLoader();
  bool step();             // one unit of work; false once everything is built, or failed
  float progress() const;  // 0..1 of the building
  bool ready() const;      // built and linked, waiting for activate()
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void activate();  // the loaded objects join the live scene and wake
  bool done() const { return activated_; }
  // Loads in one go; returns false with `error` set on a bad file (nothing goes live then).
  static bool loadAll(Engine& engine, const std::filesystem::path& assetsRoot, const std::string& sceneFile,
                      std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
  bool activated_ = false;
};

// Scene loading as the platform offers it: the next scene loads in the background, a little
// every frame, while the current one goes on (a loading screen). Its progress holds at 0.9
// until activation is allowed; then the current scene's objects are destroyed and the new ones
// take over.
class SceneLoading : public System {
 public:
  SceneLoading(Engine& engine, std::filesystem::path assetsRoot) : engine_(engine), root_(std::move(assetsRoot)) {}
  void begin(const std::string& sceneFile);
  float progress() const;  // 0 .. 0.9 while loading and waiting; 1 once the new scene is live
  bool isDone() const { return done_; }
  bool loading() const { return loader_ != nullptr; }
  void allowActivation() { allowed_ = true; }
  const std::string& error() const { return error_; }
  void setStepBudget(float seconds) { budget_ = seconds; }  // work per frame
  void onAnimate(Engine& engine) override;

 private:
  Engine& engine_;
  std::filesystem::path root_;
  std::unique_ptr<SceneLoader> loader_;
  bool allowed_ = false, done_ = false;
  float budget_ = 0.008f;
  std::string error_;
};

}  // namespace tw
