// Read replies kept per board version, least recently used first out.
#include "board/detail/reply_cache.h"

namespace board::detail {

// An older or newer version counts as a miss and stays until keep() replaces it. Splicing moves
// the list node without invalidating `used`.
std::shared_ptr<const std::string> ReplyCache::find(const Key& key, std::int64_t version) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(key);
  if (it == slots_.end() || it->second.version != version) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second.used);
  return it->second.body;
}

void ReplyCache::keep(const Key& key, std::int64_t version, std::shared_ptr<const std::string> body) {
  // Such a body could never fit, and would push out all the others first.
  if (cost(*body) > maxBytes_) return;
  std::lock_guard lock(mutex_);
  auto it = slots_.find(key);
  if (it != slots_.end()) {
    if (it->second.version > version) return;  // a newer one is kept already
    bytes_ -= cost(*it->second.body);
    lru_.erase(it->second.used);
    slots_.erase(it);
  }
  bytes_ += cost(*body);
  lru_.push_front(key);
  slots_.emplace(key, Slot{version, std::move(body), lru_.begin()});
  // The new reply is at the front, so it would go last; having passed the size check, it stays.
  while (bytes_ > maxBytes_ && !lru_.empty()) {
    auto last = slots_.find(lru_.back());
    bytes_ -= cost(*last->second.body);
    slots_.erase(last);
    lru_.pop_back();
  }
}

std::size_t ReplyCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace board::detail
