#include "engine/store/store.h"
#include "engine/store/sqlite_faults.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace tw {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Data folder

std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    fs::path p(xdg);
    if (p.is_absolute()) return (p / "tiltway").string();  // XDG says relative values are ignored
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) home = found->pw_dir;
  }
  if (home.empty()) {
    std::error_code ec;
    home = fs::current_path(ec).string();
  }
  return (fs::path(home) / ".local" / "share" / "tiltway").string();
}

std::string settingsFile(const std::string& dataDir) {
  return (fs::path(dataDir) / fs::path(kSettingsFileName)).string();
}

bool makeOwnerOnlyFolders(const std::string& folder) {
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
  return fs::is_directory(folder, ec);
}

void makeOwnerOnlyFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  ::close(fd);
}

// ---------------------------------------------------------------------------------------------
// Data folder lock

DataFolderLock::DataFolderLock(const std::string& dataDirName) {
  const fs::path dataDir(dataDirName);
  makeOwnerOnlyFolders(dataDir);
  const fs::path file = dataDir / "tiltway.lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    message_ = "cannot make the lock file " + file.string() + " (" + std::strerror(errno) + ")";
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      busy_ = true;
      char buf[32] = {};
      const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      const long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
      message_ = "another Tiltway" + (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                 " is using " + dataDir.string() + "; close it first";
    } else {
      message_ = "cannot lock " + file.string() + " (" + std::strerror(err) + ")";
    }
    ::close(fd);
    return;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds all the same; only the process id cannot be shown to a second start.
  }
  fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

// ---------------------------------------------------------------------------------------------
// Implementation

namespace {

constexpr std::int32_t kApplicationId = 0x54696C74;  // "Tilt"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;

struct SvHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<int, float, std::string>;

const char* typeName(const Value& v) {
  switch (v.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "text";
  }
}

// How an attempt to use the file ended.
enum class Attach { Ok, Unusable, Failed };  // Unusable: set the file aside; Failed: leave it alone

struct AttachResult {
  Attach kind = Attach::Ok;
  std::string reason;
  bool created = false;  // the file was empty and now holds a fresh settings table
};

// How the file is opened: for saving, or only to read the saved game when it cannot be written
// (a full disk, a read-only folder). Immutable reads a WAL database whose shared-memory file
// cannot be made; it is used only when no WAL content is waiting.
enum class Mode { ReadWrite, ReadOnly, Immutable };

// The settings table as this game makes it; a file whose schema holds anything else (another
// table, a view, a trigger, an index using a function) is not ours.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int','float','text')),"
    " value) WITHOUT ROWID";

// Which file a path names: the same path may come to name another file.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileIdOf(const fs::path& p) {
  struct stat sb {};
  if (::stat(p.c_str(), &sb) != 0) return std::nullopt;
  return FileId{sb.st_dev, sb.st_ino};
}

// SQLite's header keeps two format bytes (18 and 19) that are 1 or 2; anything else makes the
// file unreadable ("unsupported file format") or read-only ("attempt to write a readonly
// database") for every SQLite, so no later save could ever succeed.
std::string headerFault(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char h[20] = {};
  if (!in.read(h, sizeof h)) return {};
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return {};
  for (int at : {18, 19})
    if (h[at] != 1 && h[at] != 2)
      return "unsupported file format (header byte " + std::to_string(at) + " is " +
             std::to_string(static_cast<unsigned char>(h[at])) + ")";
  return {};
}

std::string fileUri(const fs::path& p) {
  std::string uri = "file:";
  for (unsigned char c : p.string()) {
    if (std::isalnum(c) || std::strchr("/-_.~", c))
      uri += static_cast<char>(c);
    else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?immutable=1";
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

std::string corruptFileName(const std::string& file) {
  const std::string base = file + ".corrupt-" + utcStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
  return target;
}

class SettingsStore::Impl {
 public:
  Impl(fs::path file, bool memoryOnly, LogFn log)
      : file_(std::move(file)), memoryOnly_(memoryOnly), log_(std::move(log)) {}

  ~Impl() { closeDb(); }

  // --- state ---------------------------------------------------------------------------------
  fs::path file_;
  bool memoryOnly_;
  LogFn log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // The file whose saved values are in memory (loaded, or created by this store). A file at the
  // path that is not this one holds values this run never saw: it is never written over.
  std::optional<FileId> loaded_;
  bool heldBack_ = false;  // saves wait: the file could be read but not written, or not read
  bool lastSaveFailed_ = false;
  std::size_t commits_ = 0;
  std::unordered_map<std::string, Value, SvHash, std::equal_to<>> values_;
  std::unordered_set<std::string, SvHash, std::equal_to<>> pending_;

  // --- helpers -------------------------------------------------------------------------------
  void log(const std::string& line) const {
    if (log_) log_(line);
  }

  std::string where() const { return memoryOnly_ ? std::string(":memory:") : file_.string(); }

  const Value* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

  void set(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end())
      values_.emplace(std::string(key), std::move(v));
    else
      it->second = std::move(v);
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
  }

  void closeDb() {
    if (upsert_) {
      sqlite3_finalize(upsert_);
      upsert_ = nullptr;
    }
    if (db_) {
      sqlite3_close_v2(db_);
      db_ = nullptr;
    }
  }

  AttachResult sqlError(int rc, const std::string& what) {
    std::string msg = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return {surroundingsFault(rc) ? Attach::Failed : Attach::Unusable, msg};
  }

  // Runs a statement that returns rows of text columns; collects them joined by '|'.
  int queryTexts(const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int queryInt(const char* sql, std::int64_t& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int64(st, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out = 0;
      rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
  }

  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  // The schema rows of a settings file as this game makes it, from an empty in-memory one.
  static const std::vector<std::string>& ourSchema() {
    static const std::vector<std::string> rows = [] {
      std::vector<std::string> out;
      sqlite3* db = nullptr;
      if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
          sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", -1, &st,
                               nullptr) == SQLITE_OK) {
          while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 4; ++c) {
              const unsigned char* t = sqlite3_column_text(st, c);
              row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
          }
          sqlite3_finalize(st);
        }
      }
      sqlite3_close(db);
      return out;
    }();
    return rows;
  }

  // Opens the file (or :memory:), checks it is a sound settings database of ours, creates the
  // schema in an empty one (ReadWrite only), and with `load` reads every value into memory. On
  // anything but Ok the connection is closed again; a read-only attach always closes it.
  AttachResult attach(bool load, Mode mode = Mode::ReadWrite) {
    AttachResult r = attachInner(load, mode);
    if (r.kind != Attach::Ok || mode != Mode::ReadWrite) closeDb();
    return r;
  }

  AttachResult attachInner(bool load, Mode mode) {
    bool existed = false;
    if (!memoryOnly_) {
      std::error_code ec;
      auto st = fs::status(file_, ec);
      existed = fs::exists(st);
      if (existed && !fs::is_regular_file(st)) return {Attach::Unusable, "it is not a regular file"};
      if (existed) {
        std::string fault = headerFault(file_);
        if (!fault.empty()) return {Attach::Unusable, fault};
      }
    }

    std::string name = memoryOnly_ ? std::string(":memory:") : file_.string();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode != Mode::ReadWrite) flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::Immutable) {
      name = fileUri(file_);
      flags |= SQLITE_OPEN_URI;
    }
    // Made owner-only before SQLite opens it; its journal and WAL files take its mode.
    if (!memoryOnly_ && mode == Mode::ReadWrite) makeOwnerOnlyFile(file_);
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return sqlError(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A crafted file's schema must not run anything of its own (views, triggers, functions).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // Read-only checks first, so that a file that is not ours is not modified before it is
    // set aside. The first read also recovers a hot journal or WAL left by a crash.
    std::vector<std::string> objects;
    rc = queryTexts("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", objects);
    if (rc != SQLITE_OK) return sqlError(rc, "cannot read the schema");

    std::int64_t appId = 0, version = 0;
    if ((rc = queryInt("PRAGMA application_id", appId)) != SQLITE_OK) return sqlError(rc, "cannot read the header");
    if ((rc = queryInt("PRAGMA user_version", version)) != SQLITE_OK) return sqlError(rc, "cannot read the header");

    bool fresh = objects.empty() && appId == 0 && version == 0;
    if (!fresh) {
      if (appId != kApplicationId)
        return {Attach::Unusable, "it is not a Tiltway settings database (wrong application id)"};
      if (version != kSchemaVersion)
        return {Attach::Unusable, "unsupported settings schema version " + std::to_string(version)};
      if (objects != ourSchema()) {
        for (const auto& row : objects)
          if (std::find(ourSchema().begin(), ourSchema().end(), row) == ourSchema().end() &&
              row.rfind("table|settings|", 0) != 0)
            return {Attach::Unusable,
                    "it holds schema objects of its own (" + row.substr(0, row.find('|', row.find('|') + 1)) + ")"};
        return {Attach::Unusable, "the settings table has the wrong schema"};
      }
    }

    // Only a schema of ours is checked: the check would evaluate whatever a crafted one holds.
    std::vector<std::string> integrity;
    rc = queryTexts("PRAGMA integrity_check", integrity);
    if (rc != SQLITE_OK) return sqlError(rc, "integrity check did not run");
    if (integrity.size() != 1 || integrity[0] != "ok") {
      std::string first = integrity.empty() ? std::string("no result") : integrity[0];
      return {Attach::Unusable, "integrity check failed (" + first + ")"};
    }

    if (mode != Mode::ReadWrite) {
      if (fresh) return {Attach::Failed, "the file is empty and cannot be written"};
      if (load) return loadAll();
      return {};
    }
    if (sqlite3_db_readonly(db_, "main") == 1) return {Attach::Failed, "the file cannot be written"};

    // Durability: WAL journal with a full sync at every commit. A failure to switch the
    // journal mode is not fatal (the rollback journal with synchronous=FULL is durable too).
    std::vector<std::string> mode_;
    rc = queryTexts("PRAGMA journal_mode=WAL", mode_);
    if (rc != SQLITE_OK)
      log("settings store: " + where() + ": cannot use the WAL journal (" + sqlite3_errmsg(db_) + ")");
    if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return sqlError(rc, "cannot set synchronous=FULL");

    if (fresh) {
      std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                        ";"
                        "PRAGMA application_id=" +
                        std::to_string(kApplicationId) +
                        ";"
                        "PRAGMA user_version=" +
                        std::to_string(kSchemaVersion) +
                        ";"
                        "COMMIT;";
      rc = exec(sql.c_str());
      if (rc != SQLITE_OK) {
        AttachResult r = sqlError(rc, "cannot create the settings table");
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        r.kind = Attach::Failed;  // an empty file cannot be damaged: leave it be
        return r;
      }
    }

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return sqlError(rc, "cannot prepare the save statement");

    if (load && !fresh) {
      AttachResult r = loadAll();
      if (r.kind != Attach::Ok) return r;
    }
    AttachResult ok;
    ok.created = fresh;
    return ok;
  }

  AttachResult loadAll() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) return sqlError(rc, "cannot read the settings");
    decltype(values_) loaded;
    std::size_t skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      int klen = sqlite3_column_bytes(st, 0);
      const unsigned char* tp = sqlite3_column_text(st, 1);
      std::string_view type = tp ? reinterpret_cast<const char*>(tp) : "";
      int vt = sqlite3_column_type(st, 2);
      if (!k) {
        ++skipped;
        continue;
      }
      std::string key(k, static_cast<std::size_t>(klen));
      if (type == "int" && vt == SQLITE_INTEGER) {
        std::int64_t v = sqlite3_column_int64(st, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
          ++skipped;
          continue;
        }
        loaded.emplace(std::move(key), static_cast<int>(v));
      } else if (type == "float" && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
        const double d = sqlite3_column_double(st, 2);
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
          ++skipped;  // no float holds it
          continue;
        }
        loaded.emplace(std::move(key), static_cast<float>(d));
      } else if (type == "float" && vt == SQLITE_NULL) {
        loaded.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());  // SQLite stores NaN as NULL
      } else if (type == "text" && (vt == SQLITE_TEXT || vt == SQLITE_BLOB)) {
        const void* p =
            vt == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, 2)) : sqlite3_column_blob(st, 2);
        int n = sqlite3_column_bytes(st, 2);
        loaded.emplace(std::move(key), std::string(p ? static_cast<const char*>(p) : "", static_cast<std::size_t>(n)));
      } else {
        ++skipped;
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return sqlError(rc, "cannot read the settings");
    if (skipped)
      log("settings store: " + where() + ": ignored " + std::to_string(skipped) +
          " entries whose value does not match their type");
    values_ = std::move(loaded);
    return {};
  }

  // Renames the file (and its journal files) to "<file>.corrupt-<stamp>". False if that failed.
  bool setAside(const std::string& reason) {
    closeDb();
    const std::string target = corruptFileName(file_.string());
    std::error_code ec;
    fs::rename(file_, target, ec);
    if (ec) {
      log("settings store: " + file_.string() + " is unusable (" + reason + ") and could not be moved aside (" +
          ec.message() + "); settings are kept in memory only");
      return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      fs::path side = file_.string() + suffix;
      std::error_code sec;
      if (fs::exists(fs::symlink_status(side, sec))) fs::rename(side, target + suffix, sec);
    }
    log("settings store: " + file_.string() + " is unusable (" + reason + "); moved it aside to " + target +
        " and starting from defaults");
    return true;
  }

  // The saved game when the file cannot be opened for writing: read it without writing, so the
  // player keeps seeing their progress while saves wait.
  AttachResult loadReadOnly() {
    AttachResult r = attach(true, Mode::ReadOnly);
    std::error_code ec;
    const bool walWaiting = fs::file_size(file_.string() + "-wal", ec) > 0 && !ec;
    if (r.kind == Attach::Failed && !walWaiting) r = attach(true, Mode::Immutable);
    return r;
  }

  // True if the file at the path is still the one the connection has open.
  bool fileStillOurs() const { return memoryOnly_ || (loaded_ && fileIdOf(file_) == loaded_); }

  // Makes sure a working connection exists for a save. A file made here starts with every
  // in-memory value pending; a file this run never loaded is not written at all.
  bool ensureDbForSave(std::string& why) {
    if (db_ && !fileStillOurs()) {
      log("settings store: " + file_.string() + " was removed or replaced while open");
      closeDb();
    }
    if (db_) return true;
    if (!memoryOnly_) makeOwnerOnlyFolders(file_.parent_path().empty() ? fs::path(".") : file_.parent_path());
    const std::optional<FileId> there = memoryOnly_ ? std::nullopt : fileIdOf(file_);
    const bool ours = !there || there == loaded_;
    AttachResult r = attach(false);
    if (r.kind == Attach::Unusable && setAside(r.reason)) r = attach(false);
    if (r.kind == Attach::Ok && !ours && !r.created) {
      // Progress this run did not read (a full disk or a locked file at the start): keep it.
      closeDb();
      r = {Attach::Failed, "it holds a saved game that was not loaded; it is left as it is"};
    }
    if (r.kind != Attach::Ok) {
      why = r.reason;
      return false;
    }
    if (!memoryOnly_) loaded_ = fileIdOf(file_);
    heldBack_ = false;
    if (r.created)
      for (const auto& kv : values_)
        if (pending_.find(kv.first) == pending_.end()) pending_.emplace(kv.first);
    return true;
  }

  bool save() {
    if (pending_.empty()) return true;
    lastSaveFailed_ = !saveNow();
    return !lastSaveFailed_;
  }

  bool saveNow() {
    std::string why;
    if (!ensureDbForSave(why)) {
      log("settings store: saving " + std::to_string(pending_.size()) + " pending settings to " + where() +
          " failed (" + why + "); will retry at the next save");
      return false;
    }
    int rc = exec("BEGIN IMMEDIATE");
    std::string failedAt;
    if (rc != SQLITE_OK) failedAt = "begin";
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
      const Value& v = values_.at(*it);
      sqlite3_reset(upsert_);
      sqlite3_bind_text(upsert_, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 2, typeName(v), -1, SQLITE_STATIC);
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(upsert_, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
      rc = sqlite3_step(upsert_);
      if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
      else
        failedAt = "write of \"" + *it + "\"";
    }
    if (upsert_) {
      sqlite3_reset(upsert_);
      sqlite3_clear_bindings(upsert_);
    }
    if (rc == SQLITE_OK) {
      rc = exec("COMMIT");
      if (rc != SQLITE_OK) failedAt = "commit";
    }
    if (rc != SQLITE_OK) {
      std::string msg = sqlite3_errmsg(db_);
      if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
      log("settings store: saving " + std::to_string(pending_.size()) + " pending settings to " + where() +
          " failed at " + failedAt + " (" + msg + "); will retry at the next save");
      if (!surroundingsFault(rc)) closeDb();  // the file went bad under us: the next save looks at it afresh
      return false;
    }
    pending_.clear();
    ++commits_;
    return true;
  }
};

// ---------------------------------------------------------------------------------------------
// SettingsStore

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& fileName, LogFn log) {
  const fs::path file(fileName);
  auto impl = std::make_unique<Impl>(file, false, std::move(log));
  Impl& s = *impl;
  std::error_code ec;
  fs::path parent = file.parent_path();
  if (!parent.empty() && !makeOwnerOnlyFolders(parent))
    s.log("settings store: cannot create the folder " + parent.string());
  AttachResult r = s.attach(true);
  if (r.kind == Attach::Failed && fs::is_regular_file(file, ec)) {
    // The file is there but cannot be written now: read it, and let the saves wait.
    const std::string cause = r.reason;
    r = s.loadReadOnly();
    if (r.kind == Attach::Ok) {
      s.loaded_ = fileIdOf(file);
      s.heldBack_ = true;
      s.log("settings store: " + file.string() + " cannot be written (" + cause +
            "); the saved game was read and saves wait until it can be written");
      return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
    }
    if (r.kind == Attach::Failed) {
      s.heldBack_ = true;
      s.log("settings store: cannot read " + file.string() + " (" + r.reason +
            "); it is left as it is and nothing is saved over it");
      return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
    }
  }
  if (r.kind == Attach::Unusable) {
    s.values_.clear();
    if (s.setAside(r.reason))
      r = s.attach(true);
    else
      r.kind = Attach::Ok;  // already logged; the store runs from memory, db_ stays null
  }
  if (r.kind != Attach::Ok)
    s.log("settings store: cannot use " + file.string() + " (" + r.reason +
          "); settings are kept in memory until a save succeeds");
  else if (s.db_)
    s.loaded_ = fileIdOf(file);
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory(LogFn log) {
  auto impl = std::make_unique<Impl>(fs::path(), true, std::move(log));
  AttachResult r = impl->attach(false);
  if (r.kind != Attach::Ok) impl->log("settings store: cannot create an in-memory database (" + r.reason + ")");
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

int SettingsStore::getInt(std::string_view key, int def) const {
  const Value* v = impl_->find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
  const Value* v = impl_->find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string SettingsStore::getText(std::string_view key, std::string_view def) const {
  const Value* v = impl_->find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

bool SettingsStore::has(std::string_view key) const { return impl_->find(key) != nullptr; }

std::optional<SettingType> SettingsStore::typeOf(std::string_view key) const {
  const Value* v = impl_->find(key);
  if (!v) return std::nullopt;
  switch (v->index()) {
    case 0:
      return SettingType::Int;
    case 1:
      return SettingType::Float;
    default:
      return SettingType::Text;
  }
}

void SettingsStore::copyInto(SettingsStore& other) const {
  for (const auto& [key, value] : impl_->values_) other.impl_->set(key, value);
}

void SettingsStore::setInt(std::string_view key, int value) { impl_->set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { impl_->set(key, value); }
void SettingsStore::setText(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

bool SettingsStore::save() { return impl_->save(); }
std::size_t SettingsStore::pendingCount() const { return impl_->pending_.size(); }
bool SettingsStore::savesFailing() const { return impl_->heldBack_ || impl_->lastSaveFailed_; }
std::size_t SettingsStore::commits() const { return impl_->commits_; }
std::string SettingsStore::file() const { return impl_->file_.string(); }

}  // namespace tw
