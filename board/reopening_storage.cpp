// A storage whose database may not be usable yet: tried again at each use.
#include "board/detail/reopening_storage.h"

#include <atomic>
#include <mutex>

namespace board::detail {
namespace {

// Passes calls on to a storage that get() opens at first use. When it cannot be opened, the caller
// gets the exception and the next call tries again. Only localReads() and cachedBytes() never open
// it: they answer for an unopened one themselves.
class ReopeningStorage final : public Storage {
 public:
  ReopeningStorage(std::function<std::unique_ptr<Storage>()> open, std::function<void(Storage&)> opened, LogFn log)
      : open_(std::move(open)), opened_(std::move(opened)), log_(std::move(log)) {}

  bool createBoard(std::string_view name, std::string_view digest, std::string_view publicCode,
                   const BoardRules& rules) override {
    return get().createBoard(name, digest, publicCode, rules);
  }
  std::optional<WriteRef> boardForWrite(std::string_view digest) override { return get().boardForWrite(digest); }
  std::optional<ReadRef> boardForRead(std::string_view publicCode) override { return get().boardForRead(publicCode); }
  std::vector<BoardInfo> boards() override { return get().boards(); }
  bool setRules(std::string_view name, const BoardRules& rules) override { return get().setRules(name, rules); }
  bool replaceCodes(std::string_view name, std::string_view digest, std::string_view publicCode) override {
    return get().replaceCodes(name, digest, publicCode);
  }
  PutResult put(std::int64_t board, const Entry& entry, std::size_t maxEntries, WhenFull whenFull) override {
    return get().put(board, entry, maxEntries, whenFull);
  }
  // A failure to open goes to `done`, where the caller expects the outcome, and is not thrown. The
  // inner putAsync() stands outside the try, so an exception from it cannot lead to a second call
  // of `done` here.
  void putAsync(std::int64_t board, Entry entry, std::size_t maxEntries, WhenFull whenFull, PutDone done) override {
    Storage* storage = nullptr;
    try {
      storage = &get();
    } catch (...) {
      done(PutResult{}, std::current_exception());
      return;
    }
    storage->putAsync(board, std::move(entry), maxEntries, whenFull, std::move(done));
  }
  // False until the storage is open, so Service leaves requests to a thread that may wait, and the
  // opening happens there.
  bool localReads() const override { return ready_.load(std::memory_order_acquire) && storage_->localReads(); }
  std::optional<std::vector<Entry>> keptEntriesBySeconds(std::int64_t board, std::int64_t version, std::size_t first,
                                                         std::size_t count) override {
    return get().keptEntriesBySeconds(board, version, first, count);
  }
  bool remove(std::int64_t board, std::string_view name) override { return get().remove(board, name); }
  Redeemed redeem(std::int64_t board, std::string_view name, std::string_view redeemer, std::int64_t now,
                  std::int64_t keptSince) override {
    return get().redeem(board, name, redeemer, now, keptSince);
  }
  std::optional<Found> find(std::int64_t board, std::string_view name, bool withPosition) override {
    return get().find(board, name, withPosition);
  }
  std::vector<Entry> entries(std::int64_t board, Order order) override { return get().entries(board, order); }
  std::vector<Entry> entriesBySeconds(std::int64_t board, std::int64_t version, std::size_t first,
                                      std::size_t count) override {
    return get().entriesBySeconds(board, version, first, count);
  }
  std::size_t cachedBytes() const override {
    return ready_.load(std::memory_order_acquire) ? storage_->cachedBytes() : 0;
  }
  bool ban(std::int64_t board, std::string_view name) override { return get().ban(board, name); }
  bool unban(std::int64_t board, std::string_view name) override { return get().unban(board, name); }
  void backup(const std::filesystem::path& to) override { get().backup(to); }

 private:
  // Once `ready_` is set, callers take no lock. The release store pairs with this acquire load, so
  // a thread that sees true also sees the finished `storage_`. Until then the mutex lets one
  // thread try while the others wait.
  Storage& get() {
    if (ready_.load(std::memory_order_acquire)) return *storage_;
    std::lock_guard lock(mutex_);
    // Another thread may have finished the opening during the wait for the lock. Relaxed is
    // enough, as the mutex already orders the two.
    if (ready_.load(std::memory_order_relaxed)) return *storage_;
    try {
      // If `opened_` throws, the storage stays, and the next attempt runs only `opened_` again.
      // That function must therefore bear being run more than once on one storage.
      if (!storage_) storage_ = open_();
      opened_(*storage_);
    } catch (const Error& e) {
      // One line when it stops working, not one per request.
      if (!failing_ && log_) log_(std::string("leaderboard: ") + e.what() + "; it is kept as it is and tried again");
      failing_ = true;
      throw;
    }
    // `failing_` need not be cleared: with `ready_` set, no call gets this far again.
    if (failing_ && log_) log_("leaderboard: the database can be used again");
    ready_.store(true, std::memory_order_release);
    return *storage_;
  }

  std::function<std::unique_ptr<Storage>()> open_;
  std::function<void(Storage&)> opened_;
  LogFn log_;
  std::mutex mutex_;
  std::atomic<bool> ready_{false};
  bool failing_ = false;
  // Written under `mutex_` until `ready_` is set, and not replaced after that, so it can then be
  // read without the lock.
  std::unique_ptr<Storage> storage_;
};

}  // namespace

std::unique_ptr<Storage> reopeningStorage(std::function<std::unique_ptr<Storage>()> open,
                                          std::function<void(Storage&)> opened, LogFn log) {
  return std::make_unique<ReopeningStorage>(std::move(open), std::move(opened), std::move(log));
}

}  // namespace board::detail
