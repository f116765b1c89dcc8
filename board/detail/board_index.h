// Inside of board/: the entries of boards in the seconds order, kept in memory in step with the
// database, so that a read after a write needs no trip to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "board/board.h"

namespace board::detail {

// One board at one version: its entries by (seconds, date, row id), as the database orders them.
class BoardIndex {
 public:
  struct Row {
    Entry entry;
    std::int64_t id = 0;  // the database's row id: the last tie-break ("the earlier add")
  };
  BoardIndex(std::int64_t version, std::vector<Row> rows);

  std::int64_t version() const;
  std::size_t bytes() const;
  // The entries at positions [first, first + count).
  std::vector<Entry> slice(std::size_t first, std::size_t count) const;

  // One step of a write: the entry of row.entry.name added or replaced, then the last `dropped`
  // of the order removed.
  struct Step {
    Row row;
    std::size_t dropped = 0;
  };
  // The steps of one committed transaction that took the board from `version()` to `to`, all at
  // once for readers.
  void advance(std::int64_t to, const std::vector<Step>& steps);

 private:
  using Key = std::tuple<std::int32_t, std::int64_t, std::int64_t>;  // seconds, date, id
  static std::size_t rowBytes(const Entry& e);
  void put(const Row& row);
  void dropLast(std::size_t n);

  mutable std::shared_mutex mutex_;
  std::int64_t version_;
  std::map<Key, Entry> order_;
  std::unordered_map<std::string, Key> byName_;
  std::size_t bytes_ = 0;
};

// The indexes of many boards within a memory bound; the one used least recently goes first.
// Thread-safe.
class IndexCache {
 public:
  explicit IndexCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // The board's index when it is at `version`; nullptr otherwise.
  std::shared_ptr<BoardIndex> at(std::int64_t board, std::int64_t version);
  // The board's index whatever its version (to bring it forward after a write); nullptr when none.
  std::shared_ptr<BoardIndex> any(std::int64_t board);
  void keep(std::int64_t board, std::shared_ptr<BoardIndex> index);
  void forget(std::int64_t board);
  // After an index changed in place: its size counted again, the bound kept.
  void resized(std::int64_t board);
  std::size_t bytes() const;

 private:
  struct Slot {
    std::shared_ptr<BoardIndex> index;
    std::size_t bytes = 0;
    std::list<std::int64_t>::iterator used;
  };
  void trim();  // with mutex_ held

  std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::unordered_map<std::int64_t, Slot> slots_;
  std::list<std::int64_t> lru_;  // front: used last
  std::size_t bytes_ = 0;
};

}  // namespace board::detail
