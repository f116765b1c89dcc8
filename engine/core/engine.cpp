#include "engine/core/core.h"
#include "engine/core/float_math.h"
#include "engine/core/random.h"

#include <algorithm>

namespace tw {

Engine::Engine()
    : random_(std::make_unique<Random>()),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      scene_(std::make_unique<Scene>(*this)) {
  tw_float_math_linked();  // the one sinf, powf... of every build (float_math.c)
}

Engine::~Engine() {
  // The scene goes first: destroy hooks may still use routines, materials and services.
  scene_.reset();
  routines_.reset();
}

Material& Engine::material(std::string_view name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return *it->second;
  auto m = std::make_unique<Material>();
  m->name = std::string(name);
  // The map holds pointers, so this reference stays valid as more materials are added.
  auto& ref = *m;
  materials_.emplace(std::string(name), std::move(m));
  return ref;
}

Material* Engine::findMaterial(std::string_view name) {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

float Material::getFloat(std::string_view key, float def) const {
  auto it = floats.find(key);
  return it == floats.end() ? def : it->second;
}

void Engine::removeSystem(System& s) { std::erase(systems_, &s); }

// A frame a little shorter than a step (a 59.9 Hz display) still runs its step.
constexpr double kStepSlack = 1e-4;

int FixedSteps::advance(double frameSeconds) {
  due_ = std::min(due_ + std::max(frameSeconds, 0.0), maxDue_);
  const int steps = static_cast<int>((due_ + kStepSlack) / step_);
  due_ = std::max(0.0, due_ - steps * step_);
  return steps;
}

float FixedSteps::blend() const { return static_cast<float>(std::clamp(due_ / step_, 0.0, 1.0)); }

int FixedSteps::maxSteps() const { return static_cast<int>((maxDue_ + kStepSlack) / step_); }

void Engine::restartFixedSteps() { fixedAccumulator_ = 0; }

void Engine::frame(float realSeconds) {
  for (auto* s : systems_) s->onFrameStart(*this);
  time_.unscaledDeltaTime = realSeconds;
  time_.realTime += realSeconds;
  ++time_.frameCount;
  time_.deltaTime = realSeconds * time_.timeScale;
  time_.time += time_.deltaTime;

  for (auto* s : systems_) s->onInput(*this);

  // Fixed physics steps of game time; a long stall runs at most a bounded number of them.
  constexpr int kMaxStepsPerFrame = 25;
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    for (auto* s : systems_) s->onFixedStep(*this, time_.fixedDeltaTime);
  }
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;
  for (auto* s : systems_) s->onAfterPhysics(*this);

  scene_->updateBehaviours();
  routines_->runDue();
  for (auto* s : systems_) s->onAnimate(*this);
  for (auto* s : systems_) s->onRender(*this);
  routines_->runEndOfFrame();
  scene_->flushDestroyed();
}

std::unique_ptr<Component> ComponentRegistry::make(std::string_view typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace tw
