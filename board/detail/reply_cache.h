// Inside of board/: read replies kept for the next readers of the same board version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board::detail {

// Replies by (board, form, first, count), each valid for one version of its board, within a
// memory bound; the one used least recently goes first. Thread-safe.
class ReplyCache {
 public:
  struct Key {
    std::int64_t board = 0;
    int form = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    bool operator==(const Key&) const = default;
  };

  explicit ReplyCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // The reply kept for this key at this version; nullptr when there is none.
  std::shared_ptr<const std::string> find(const Key& key, std::int64_t version);
  // Keeps a reply (replacing one of an older version); a reply above the whole bound is not kept.
  void keep(const Key& key, std::int64_t version, std::shared_ptr<const std::string> body);
  std::size_t bytes() const;

 private:
  struct Hash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::int64_t>()(k.board);
      for (std::size_t v : {static_cast<std::size_t>(k.form), k.first, k.count}) h = h * 1000003u ^ v;
      return h;
    }
  };
  struct Slot {
    std::int64_t version = 0;
    std::shared_ptr<const std::string> body;
    std::list<Key>::iterator used;
  };
  static std::size_t cost(const std::string& body) { return body.size() + 128; }

  std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::unordered_map<Key, Slot, Hash> slots_;
  std::list<Key> lru_;  // front: used last
  std::size_t bytes_ = 0;
};

}  // namespace board::detail
