// Named UDP queries on worker threads, so the frame loop goes on while one waits.
#include "engine/net/net.h"

namespace tw {
namespace {

// A browser page has no threads: there a query runs when its answer is taken (a page's UDP
// fails at once, so nothing waits).
#ifdef __EMSCRIPTEN__
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr std::launch kLaunch = std::launch::async;
#endif

bool answered(const std::future<UdpReply>& f) {
  return f.valid() && f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

}  // namespace

UdpQueries::~UdpQueries() {
  for (auto& [name, f] : running_)
    if (f.valid()) f.wait();
}

void UdpQueries::startInBackground(const std::string& name, UdpRequest request) {
  UdpTransport* t = transport_;
  running_[name] = std::async(kLaunch, [t, r = std::move(request)] { return t->query(r); });
}

bool UdpQueries::started(const std::string& name) const {
  auto it = running_.find(name);
  return it != running_.end() && it->second.valid();
}

bool UdpQueries::finished(const std::string& name) const {
  auto it = running_.find(name);
  return it != running_.end() && answered(it->second);
}

bool UdpQueries::anyRunning() const {
  for (auto& [name, f] : running_)
    if (f.valid() && !answered(f)) return true;
  return false;
}

std::optional<UdpReply> UdpQueries::take(const std::string& name) {
  auto it = running_.find(name);
  if (it == running_.end() || !it->second.valid()) return std::nullopt;
  UdpReply r = it->second.get();
  running_.erase(it);
  return r;
}

}  // namespace tw
