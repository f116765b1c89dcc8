#pragma once
// Routines: step-wise functions written as C++20 coroutines, and the delayed calls by name.
//   Routine blink() { co_await WaitSeconds{2}; ...; co_await NextFrame{}; }
//   startRoutine(blink());

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/fwd.h"
#include "engine/core/object.h"

namespace tw {

struct WaitSeconds {
  float seconds;
};  // game time
struct WaitRealSeconds {
  float seconds;
};  // real time, runs on while game time is frozen
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
  std::function<bool()> done;
};  // checked every frame (HTTP requests, ...)

class RoutineScheduler;

class Routine {
 public:
  enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::uint64_t frame = 0;
    std::function<bool()> done;
    RoutineScheduler* scheduler = nullptr;
    std::coroutine_handle<promise_type> child;   // a nested routine being awaited
    std::coroutine_handle<promise_type> parent;  // who waits for this one

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      promise_type* p;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(EndOfFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(Routine&& nested);  // runs a nested routine to its end
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

 private:
  std::coroutine_handle<promise_type> h_;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();
  // Starts at once: the routine runs up to its first wait before this returns.
  void start(Behaviour& owner, Routine r);
  void stopAll(const Behaviour& owner);
  void invoke(Behaviour& owner, std::string_view operation, float seconds);
  void cancelInvoke(const Behaviour& owner, std::string_view operation);
  bool isInvoking(const Behaviour& owner, std::string_view operation) const;

  void runDue();  // routines and delayed calls whose wait is over (after update)
  void runEndOfFrame();
  std::size_t runningCount() const;

 private:
  friend struct Routine::promise_type;
  struct Running {
    Handle<Behaviour> owner;
    const Behaviour* ownerKey;
    std::coroutine_handle<Routine::promise_type> handle;
  };
  struct Delayed {
    Handle<Behaviour> owner;
    const Behaviour* ownerKey;
    std::string operation;
    double due;
  };
  bool ready(const Routine::promise_type& p, bool endOfFrame) const;
  void resume(Running& r);
  void resumeReady(bool endOfFrame);
  void collect();

  Engine& engine_;
  std::vector<Running> running_;
  std::vector<Delayed> delayed_;
};

}  // namespace tw
