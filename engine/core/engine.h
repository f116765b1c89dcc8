#pragma once
// The engine context: one per running game, passed wherever it is needed. It owns the scene,
// the clock, the log, random numbers, routines, the component registry, the build settings and
// the shared materials, and runs the frame over the systems.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/config.h"
#include "engine/core/fwd.h"
#include "engine/core/log.h"
#include "engine/core/material.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace tw {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Random& random() { return *random_; }  // engine/core/random.h
  RoutineScheduler& routines() { return *routines_; }
  ComponentRegistry& components() { return registry_; }
  BuildConfig& config() { return config_; }

  // Shared materials by name; created on first request.
  Material& material(std::string_view name);
  Material* findMaterial(std::string_view name);
  const std::map<std::string, std::unique_ptr<Material>, std::less<>>& materials() const { return materials_; }

  // Services: engine modules and platform facilities the game asks for by type
  // (settings store, input, physics world, ad service...). Owned elsewhere.
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void addSystem(System& s) { systems_.push_back(&s); }
  void removeSystem(System& s);

  // Runs one whole frame that took `realSeconds` of real time.
  void frame(float realSeconds);
  // The next frame's physics steps count from here: a match that starts now takes its steps at
  // the same moments whatever ran before it.
  void restartFixedSteps();
  // Asks the app shell to quit at the end of this frame.
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  Time time_;
  Log log_;
  std::unique_ptr<Random> random_;
  ComponentRegistry registry_;
  BuildConfig config_;
  std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<System*> systems_;
  double fixedAccumulator_ = 0;
  bool quit_ = false;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Scene> scene_;  // last: destroyed first, while the rest still stands
};

}  // namespace tw
