// engine/store: the persistent settings store of the game.
//
// A process-wide key -> value map with three value types: 32-bit int, 32-bit float and text.
// Every value lives in memory: open() loads the whole file, reads never touch SQLite (they run on
// hot paths every frame). Writes change memory at once (every later read sees them) and mark the
// key as pending; save() makes all pending writes durable in one SQLite transaction (WAL journal,
// synchronous=FULL), so a crash or kill -9 right after save() returns keeps them. Nothing deletes
// keys. Writes that were never saved are lost when the store is destroyed (the destructor does
// not save).
//
// Faults: a file that the store cannot use as its own (not a database, a header no SQLite can
// write, another schema, objects of its own such as views or triggers, failing
// PRAGMA integrity_check) is renamed aside to "<file>.corrupt-<UTC timestamp>" (never deleted),
// one log line says so and the store starts empty. The file is opened in SQLite's defensive mode
// with an untrusted schema, so nothing stored in it runs. A file that cannot be opened for
// writing (a full disk, a read-only folder) is read without writing: the player keeps their
// progress, saves are held back and retried. A file that this run did not load (it could not be
// read at all) is never written over. A save that fails is logged, keeps its pending writes and
// is retried by the next save(). open() never fails: when no file can be used at all the store
// runs from memory and each later save() tries again.
//
// Not thread-safe: use it from the frame loop's thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The settings folder: "$XDG_DATA_HOME/tiltway" when XDG_DATA_HOME is set to an absolute path,
// otherwise "~/.local/share/tiltway" (home from $HOME, else the password database). The app lets
// --data-dir replace it.
std::string defaultDataDir();

// The settings file's name inside the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.db";

// dataDir / "settings.db".
std::string settingsFile(const std::string& dataDir);

// Files of the data folder hold the saved game, its codes and its log: only their owner reads
// them. Makes `folder` and the folders above it that are missing, each owner-only (0700); folders
// that exist are left as they are. False when the folder is not there afterwards.
bool makeOwnerOnlyFolders(const std::string& folder);
// Makes `file` if missing, owner-only (0600), and makes a file already there owner-only too.
void makeOwnerOnlyFile(const std::string& file);

// Where a damaged file of the data folder is set aside: "<file>.corrupt-<UTC timestamp>", with
// "-2", "-3"... after it when that name is taken.
std::string corruptFileName(const std::string& file);

enum class SettingType { Int, Float, Text };

// One game process per data folder: two processes saving into one file would each write their
// own idea of the coins. The owner holds an exclusive lock on "<dataDir>/tiltway.lock" (with its
// process id inside) for the object's life; the system lets it go when the process ends, even by
// kill -9, so no stale lock is left. Never waits.
class DataFolderLock {
 public:
  explicit DataFolderLock(const std::string& dataDir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Another process owns the folder (a folder that cannot hold a lock file is not busy).
  bool busy() const { return busy_; }
  // Why the lock is not held, for the player and the log.
  const std::string& message() const { return message_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string message_;
};

class SettingsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Opens or creates the SQLite file (parent folders are created) and loads every value.
  // A corrupt or unreadable file is set aside as described above. Never returns null.
  // `log` receives plain lines (no newline); it may be empty.
  static std::unique_ptr<SettingsStore> open(const std::string& file, LogFn log);

  // A store with no file (an in-memory SQLite database): save() runs the same transaction
  // and succeeds, but nothing outlives the object. For tests.
  static std::unique_ptr<SettingsStore> inMemory(LogFn log = {});

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Reads return the stored value, or `def` when the key is absent or was written with
  // another type (no conversion between types).
  int getInt(std::string_view key, int def) const;
  float getFloat(std::string_view key, float def) const;
  std::string getText(std::string_view key, std::string_view def) const;

  // True when the key holds a value of any type.
  bool has(std::string_view key) const;
  // The type the key was last written with, or nullopt when absent.
  std::optional<SettingType> typeOf(std::string_view key) const;

  // Writes replace the value (and its type) in memory and mark the key pending.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setText(std::string_view key, std::string_view value);

  // Writes every value of this store into `other` (pending there until it saves): a copy of the
  // saved game to play with, leaving this one as it is.
  void copyInto(SettingsStore& other) const;

  // Makes every pending write durable in one transaction. True on success (also when nothing
  // is pending). On failure logs one line, keeps the pending writes and returns false.
  bool save();

  // Number of distinct keys written since the last successful save.
  std::size_t pendingCount() const;

  // True while progress cannot be saved: the last save failed, or saves are held back since
  // the file could not be opened for writing. The game tells the player.
  bool savesFailing() const;

  // Number of saves that wrote something, each one transaction.
  std::size_t commits() const;

  // The file this store saves to; empty for inMemory().
  std::string file() const;

  class Impl;

 private:
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
