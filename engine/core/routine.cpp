/*
 * Runs coroutines step by step: a `co_await` stores in the routine's promise what it waits for,
 * and the scheduler later checks that against the engine's clocks and resumes the innermost
 * routine of the chain. `runDue` serves every wait except end-of-frame ones, then the delayed
 * calls; `runEndOfFrame` serves the rest. The scheduler owns the coroutine frames once `start` has
 * taken them. Stopping only marks an entry; its frames are freed when `collect` runs after a pass,
 * or in the destructor.
 */
#include "engine/core/core.h"

#include <algorithm>

namespace tw {

using Handle_t = std::coroutine_handle<Routine::promise_type>;

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    // Emptying the source leaves one owner per coroutine frame, so it is destroyed once.
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

// Rethrowing lets the exception leave through `resume()` to whoever called `start`, `runDue` or
// `runEndOfFrame`.
void Routine::promise_type::unhandled_exception() { throw; }

// Stores an absolute deadline: waiting 2 s at game time 10 gives `until` 12. `scheduler` must be
// set before the body first runs, which `start` and the nested overload see to.
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::GameTime;
  until = scheduler->engine_.time().time + w.seconds;
  return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = WaitKind::RealTime;
  until = scheduler->engine_.time().realTime + w.seconds;
  return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  // `ready` wants a larger count than this, so a wait begun in frame 7 ends in frame 8 at the
  // earliest.
  frame = scheduler->engine_.time().frameCount;
  return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
  wait = WaitKind::EndOfFrame;
  return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  done = std::move(w.done);
  return {this};
}
// A nested routine: it becomes the one the scheduler drives until it ends; its first step
// runs the next time the scheduler looks at this routine (in the same frame's pass).
Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
  // Ownership passes to the chain, so the temporary `Routine` has nothing left to destroy.
  child = nested.release();
  child.promise().scheduler = scheduler;
  child.promise().parent = Handle_t::from_promise(*this);
  wait = WaitKind::Child;
  return {this};
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : running_) {
    if (!r.handle) continue;
    for (auto h = r.handle; h;) {
      // The promise lives inside the frame, so the link must be read before the frame is
      // destroyed.
      auto child = h.promise().child;
      h.destroy();
      h = child;
    }
  }
}

static Handle_t leafOf(Handle_t h) {
  while (h.promise().wait == Routine::WaitKind::Child && h.promise().child) h = h.promise().child;
  return h;
}

// The two passes of a frame exclude each other: an end-of-frame wait is ready only with
// `endOfFrame` set, the others only without it.
bool RoutineScheduler::ready(const Routine::promise_type& p, bool endOfFrame) const {
  const Time& t = engine_.time();
  switch (p.wait) {
    case Routine::WaitKind::None:
      return !endOfFrame;
    case Routine::WaitKind::GameTime:
      // The small tolerance keeps rounding in the sum of times from costing an extra frame.
      return !endOfFrame && t.time >= p.until - 1e-9;
    case Routine::WaitKind::RealTime:
      return !endOfFrame && t.realTime >= p.until - 1e-9;
    case Routine::WaitKind::NextFrame:
      return !endOfFrame && t.frameCount > p.frame;
    case Routine::WaitKind::EndOfFrame:
      return endOfFrame;
    case Routine::WaitKind::Until:
      return !endOfFrame && (!p.done || p.done());
    case Routine::WaitKind::Child:
      return false;
  }
  return false;
}

// Resumes the innermost routine of a chain; a finished nested routine hands control back to
// its parent at once.
void RoutineScheduler::resume(Running& r) {
  for (;;) {
    Handle_t leaf = leafOf(r.handle);
    // Cleared before resuming, so whatever the next `co_await` stores is what stands afterwards.
    leaf.promise().wait = Routine::WaitKind::None;
    leaf.resume();
    if (!leaf.done()) {
      // A fresh nested routine runs its first step straight away.
      if (leaf.promise().wait == Routine::WaitKind::Child) continue;
      return;
    }
    // Final suspension keeps the finished frame alive, so its parent can still be read here,
    // before the destroy.
    Handle_t parent = leaf.promise().parent;
    leaf.destroy();
    if (!parent) {
      r.handle = {};
      return;
    }
    // Without its child link the parent is the leaf again, and the next turn of the loop resumes
    // it.
    parent.promise().child = {};
    parent.promise().wait = Routine::WaitKind::None;
  }
}

void RoutineScheduler::start(Behaviour& owner, Routine routine) {
  Handle_t h = routine.release();
  if (!h) return;
  h.promise().scheduler = this;
  running_.push_back({Handle<Behaviour>(&owner), &owner, h});
  // Index, not reference: the routine may start others and grow the list.
  std::size_t idx = running_.size() - 1;
  // Works on a copy, because a growing list may move its entries. The index stays right: entries
  // leave only in `collect`.
  Running r = running_[idx];
  resume(r);
  // Only the handle is written back, so a `stopAll` made by the running routine keeps its mark.
  running_[idx].handle = r.handle;
}

// Frees nothing here, so a routine may stop its own owner's routines while it runs. Delayed calls
// are left alone.
void RoutineScheduler::stopAll(const Behaviour& owner) {
  for (auto& r : running_)
    if (r.ownerKey == &owner) r.ownerKey = nullptr, r.owner.reset();
}

void RoutineScheduler::invoke(Behaviour& owner, std::string_view operation, float seconds) {
  if (!owner.hasOperation(operation)) {
    engine_.log().line("invoke: " + std::string(owner.typeName()) + " has no operation " + std::string(operation));
    return;
  }
  delayed_.push_back({Handle<Behaviour>(&owner), &owner, std::string(operation), engine_.time().time + seconds});
}

// An empty `operation` cancels all delayed calls of this owner.
void RoutineScheduler::cancelInvoke(const Behaviour& owner, std::string_view operation) {
  std::erase_if(delayed_, [&](const Delayed& d) {
    return d.ownerKey == &owner && (operation.empty() || d.operation == operation);
  });
}

bool RoutineScheduler::isInvoking(const Behaviour& owner, std::string_view operation) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
    return d.ownerKey == &owner && (operation.empty() || d.operation == operation) && d.owner;
  });
}

// Resumes every routine whose wait is over; routines started meanwhile wait for the next pass.
void RoutineScheduler::resumeReady(bool endOfFrame) {
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!running_[i].handle || !running_[i].owner) continue;
    if (!ready(leafOf(running_[i].handle).promise(), endOfFrame)) continue;
    Running r = running_[i];
    resume(r);
    running_[i].handle = r.handle;
  }
}

void RoutineScheduler::runDue() {
  resumeReady(false);
  // Delayed calls, oldest first; a call may schedule new ones.
  const double now = engine_.time().time;
  for (std::size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].due > now + 1e-9 || !delayed_[i].owner) {
      if (!delayed_[i].owner) {
        delayed_.erase(delayed_.begin() + static_cast<long>(i));
        continue;
      }
      ++i;
      continue;
    }
    // Taken out of the list before it runs, since the operation may add or cancel calls. Calls run
    // in the order they were scheduled, not by due time: with both overdue, one due at 5 but
    // scheduled first runs before one due at 3.
    Delayed d = std::move(delayed_[i]);
    delayed_.erase(delayed_.begin() + static_cast<long>(i));
    if (Behaviour* b = d.owner.get()) b->runOperation(d.operation);
  }
  collect();
}

void RoutineScheduler::runEndOfFrame() {
  resumeReady(true);
  collect();
}

// Frees finished routines and those whose behaviour is gone or stopped them.
void RoutineScheduler::collect() {
  std::erase_if(running_, [](Running& r) {
    if (r.handle && r.owner) return false;
    for (auto h = r.handle; h;) {
      auto child = h.promise().child;
      h.destroy();
      h = child;
    }
    return true;
  });
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& r) { return r.handle && r.owner; }));
}

}  // namespace tw
