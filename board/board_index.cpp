// The in-memory seconds order of boards, and the bounded cache that holds them.
#include "board/detail/board_index.h"

namespace board::detail {

// What one entry costs in memory, roughly: the two nodes that hold it and the text beyond the
// strings' own room.
std::size_t BoardIndex::rowBytes(const Entry& e) {
  constexpr std::size_t kNodes = 200;
  // The name counts twice because it is stored in the entry and again as the key of byName_. A
  // 5-byte name with a 20-byte text comes to 200 + 10 + 20 = 230.
  return kNodes + 2 * e.name.size() + e.text.size();
}

BoardIndex::BoardIndex(std::int64_t version, std::vector<Row> rows) : version_(version) {
  for (auto& r : rows) {
    Key key{r.entry.seconds, r.entry.dateMicros, r.id};
    bytes_ += rowBytes(r.entry);
    // The name is copied into byName_ first, since the next line moves the entry, name included,
    // into order_.
    byName_.emplace(r.entry.name, key);
    order_.emplace(key, std::move(r.entry));
  }
}

std::int64_t BoardIndex::version() const {
  std::shared_lock lock(mutex_);
  return version_;
}

std::size_t BoardIndex::bytes() const {
  std::shared_lock lock(mutex_);
  return bytes_;
}

std::vector<Entry> BoardIndex::slice(std::size_t first, std::size_t count) const {
  std::shared_lock lock(mutex_);
  std::vector<Entry> out;
  // Besides answering a page past the end with nothing, this keeps the unsigned subtractions below
  // from wrapping around.
  if (first >= order_.size()) return out;
  out.reserve(std::min(count, order_.size() - first));
  auto it = order_.begin();
  // From the nearer end: the last page of a board is as quick as the first.
  if (first > order_.size() / 2) {
    it = order_.end();
    // With 100 entries and first = 90, this walks 10 steps back from the end instead of 90
    // forward.
    std::advance(it, -static_cast<std::ptrdiff_t>(order_.size() - first));
  } else {
    std::advance(it, static_cast<std::ptrdiff_t>(first));
  }
  for (; it != order_.end() && out.size() < count; ++it) out.push_back(it->second);
  return out;
}

void BoardIndex::advance(std::int64_t to, const std::vector<Step>& steps) {
  // Held across all the steps and the new version number, so that a reader sees the board either
  // before the whole write or after it.
  std::unique_lock lock(mutex_);
  for (const auto& step : steps) {
    put(step.row);
    dropLast(step.dropped);
  }
  version_ = to;
}

void BoardIndex::put(const Row& row) {
  Key key{row.entry.seconds, row.entry.dateMicros, row.id};
  // The row's new key says nothing about where the player's old entry stands, so byName_ supplies
  // the old key. That entry leaves order_ and the byte count before the new one goes in.
  auto named = byName_.find(row.entry.name);
  if (named != byName_.end()) {
    auto old = order_.find(named->second);
    if (old != order_.end()) {
      bytes_ -= rowBytes(old->second);
      order_.erase(old);
    }
    named->second = key;
  } else {
    byName_.emplace(row.entry.name, key);
  }
  bytes_ += rowBytes(row.entry);
  order_.insert_or_assign(key, row.entry);
}

void BoardIndex::dropLast(std::size_t n) {
  while (n-- > 0 && !order_.empty()) {
    auto last = std::prev(order_.end());
    bytes_ -= rowBytes(last->second);
    // The name is read from the node that the next line destroys, so the two erasures must stay in
    // this order.
    byName_.erase(last->second.name);
    order_.erase(last);
  }
}

// ---- the cache ------------------------------------------------------------------------------------

std::shared_ptr<BoardIndex> IndexCache::at(std::int64_t board, std::int64_t version) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(board);
  if (it == slots_.end() || it->second.index->version() != version) return nullptr;
  // Splicing relinks the node without invalidating iterators, so the slot's `used` stays good.
  lru_.splice(lru_.begin(), lru_, it->second.used);
  return it->second.index;
}

std::shared_ptr<BoardIndex> IndexCache::any(std::int64_t board) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(board);
  // Unlike at(), this leaves the board's place in lru_ alone.
  return it == slots_.end() ? nullptr : it->second.index;
}

void IndexCache::keep(std::int64_t board, std::shared_ptr<BoardIndex> index) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(board);
  if (it != slots_.end()) {
    bytes_ -= it->second.bytes;
    lru_.erase(it->second.used);
    slots_.erase(it);
  }
  // Measured before the index is moved into its slot below, after which this pointer is empty.
  std::size_t size = index->bytes();
  lru_.push_front(board);
  slots_.emplace(board, Slot{std::move(index), size, lru_.begin()});
  bytes_ += size;
  trim();
}

void IndexCache::forget(std::int64_t board) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(board);
  if (it == slots_.end()) return;
  bytes_ -= it->second.bytes;
  lru_.erase(it->second.used);
  slots_.erase(it);
}

void IndexCache::resized(std::int64_t board) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(board);
  if (it == slots_.end()) return;
  // Takes off the size noted when the slot was last counted, not the index's present one: the
  // index changes without the cache knowing, and bytes_ must stay the sum of the noted sizes.
  bytes_ -= it->second.bytes;
  it->second.bytes = it->second.index->bytes();
  bytes_ += it->second.bytes;
  trim();
}

std::size_t IndexCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

void IndexCache::trim() {
  // Even the one used last goes when it alone is above the bound: its reader holds it still.
  while (bytes_ > maxBytes_ && !lru_.empty()) {
    std::int64_t board = lru_.back();
    // Each board in lru_ has a slot and the reverse, so this find needs no check.
    auto it = slots_.find(board);
    bytes_ -= it->second.bytes;
    slots_.erase(it);
    lru_.pop_back();
  }
}

}  // namespace board::detail
