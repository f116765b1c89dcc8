#include "engine/store/store.h"

#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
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

fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        fs::path p(xdg);
        if (p.is_absolute()) return p / "tiltway";  // XDG says relative values are ignored
    }
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) {
        std::error_code ec;
        home = fs::current_path(ec).string();
    }
    return fs::path(home) / ".local" / "share" / "tiltway";
}

fs::path settingsFile(const fs::path& dataDir) { return dataDir / fs::path(kSettingsFileName); }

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
        case 0: return "int";
        case 1: return "float";
        default: return "text";
    }
}

// How an attempt to use the file ended.
enum class Attach { Ok, Unusable, Failed };  // Unusable: set the file aside; Failed: leave it alone

struct AttachResult {
    Attach kind = Attach::Ok;
    std::string reason;
};

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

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
    dev_t dev_ = 0;
    ino_t ino_ = 0;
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
        int primary = rc & 0xff;
        bool unusable = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        return {unusable ? Attach::Unusable : Attach::Failed, msg};
    }

    // Runs a statement that returns rows of one text column; collects them.
    int queryTexts(const char* sql, std::vector<std::string>& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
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

    // Opens the file (or :memory:), checks it is a sound settings database, creates the schema in
    // an empty one, and with `load` reads every value into memory. On anything but Ok the
    // connection is closed again.
    AttachResult attach(bool load) {
        AttachResult r = attachInner(load);
        if (r.kind != Attach::Ok) closeDb();
        return r;
    }

    AttachResult attachInner(bool load) {
        bool existed = false;
        if (!memoryOnly_) {
            std::error_code ec;
            auto st = fs::status(file_, ec);
            existed = fs::exists(st);
            if (existed && !fs::is_regular_file(st)) return {Attach::Unusable, "it is not a regular file"};
        }

        std::string name = memoryOnly_ ? std::string(":memory:") : file_.string();
        int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            AttachResult r = sqlError(rc, "cannot open");
            if ((rc & 0xff) == SQLITE_CANTOPEN && existed) r.kind = Attach::Unusable;  // unreadable
            return r;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);

        // Read-only checks first, so that a file that is not ours is not modified before it is
        // set aside. The first read also recovers a hot journal or WAL left by a crash.
        std::vector<std::string> objects;
        rc = queryTexts("SELECT name FROM sqlite_schema", objects);
        if (rc != SQLITE_OK) return sqlError(rc, "cannot read the schema");

        std::vector<std::string> integrity;
        rc = queryTexts("PRAGMA integrity_check", integrity);
        if (rc != SQLITE_OK) return sqlError(rc, "integrity check did not run");
        if (integrity.size() != 1 || integrity[0] != "ok") {
            std::string first = integrity.empty() ? std::string("no result") : integrity[0];
            return {Attach::Unusable, "integrity check failed (" + first + ")"};
        }

        std::int64_t appId = 0, version = 0;
        if ((rc = queryInt("PRAGMA application_id", appId)) != SQLITE_OK) return sqlError(rc, "cannot read the header");
        if ((rc = queryInt("PRAGMA user_version", version)) != SQLITE_OK) return sqlError(rc, "cannot read the header");

        bool fresh = objects.empty() && appId == 0 && version == 0;
        if (!fresh) {
            if (appId != kApplicationId) return {Attach::Unusable, "it is not a Tiltway settings database (wrong application id)"};
            if (version != kSchemaVersion)
                return {Attach::Unusable, "unsupported settings schema version " + std::to_string(version)};
            std::vector<std::string> cols;
            rc = queryTexts("SELECT name FROM pragma_table_info('settings') ORDER BY cid", cols);
            if (rc != SQLITE_OK) return sqlError(rc, "cannot read the schema");
            if (cols != std::vector<std::string>{"key", "type", "value"})
                return {Attach::Unusable, "the settings table has the wrong schema"};
        }

        // Durability: WAL journal with a full sync at every commit. A failure to switch the
        // journal mode is not fatal (the rollback journal with synchronous=FULL is durable too).
        std::vector<std::string> mode;
        rc = queryTexts("PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) log("settings store: " + where() + ": cannot use the WAL journal (" + sqlite3_errmsg(db_) + ")");
        if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return sqlError(rc, "cannot set synchronous=FULL");

        if (fresh) {
            std::string sql = "BEGIN IMMEDIATE;"
                              "CREATE TABLE IF NOT EXISTS settings("
                              " key TEXT PRIMARY KEY NOT NULL,"
                              " type TEXT NOT NULL CHECK (type IN ('int','float','text')),"
                              " value) WITHOUT ROWID;"
                              "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
                              "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
                              "COMMIT;";
            rc = exec(sql.c_str());
            if (rc != SQLITE_OK) {
                AttachResult r = sqlError(rc, "cannot create the settings table");
                if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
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

        if (!memoryOnly_) {
            struct stat sb{};
            if (::stat(file_.c_str(), &sb) == 0) {
                dev_ = sb.st_dev;
                ino_ = sb.st_ino;
            }
        }
        return {};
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
                loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(st, 2)));
            } else if (type == "float" && vt == SQLITE_NULL) {
                loaded.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());  // SQLite stores NaN as NULL
            } else if (type == "text" && (vt == SQLITE_TEXT || vt == SQLITE_BLOB)) {
                const void* p = vt == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, 2))
                                                  : sqlite3_column_blob(st, 2);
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
        std::string base = file_.string() + ".corrupt-" + utcStamp();
        std::string target = base;
        std::error_code ec;
        for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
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

    // True if the file at the path is still the one the connection has open.
    bool fileStillOurs() const {
        if (memoryOnly_) return true;
        struct stat sb{};
        if (::stat(file_.c_str(), &sb) != 0) return false;
        return sb.st_dev == dev_ && sb.st_ino == ino_;
    }

    // Makes sure a working connection exists for a save. A connection made here starts with
    // every in-memory value pending, since the file may lack any of them.
    bool ensureDbForSave(std::string& why) {
        if (db_ && !fileStillOurs()) {
            log("settings store: " + file_.string() + " was removed or replaced while open; writing every setting to a new file");
            closeDb();
        }
        if (db_) return true;
        if (!memoryOnly_) {
            std::error_code ec;
            fs::create_directories(file_.parent_path().empty() ? fs::path(".") : file_.parent_path(), ec);
        }
        AttachResult r = attach(false);
        if (r.kind == Attach::Unusable && setAside(r.reason)) r = attach(false);
        if (r.kind != Attach::Ok) {
            why = r.reason;
            return false;
        }
        for (const auto& kv : values_)
            if (pending_.find(kv.first) == pending_.end()) pending_.emplace(kv.first);
        return true;
    }

    bool save() {
        if (pending_.empty()) return true;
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
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            else failedAt = "write of \"" + *it + "\"";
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
            return false;
        }
        pending_.clear();
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// SettingsStore

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& file, LogFn log) {
    auto impl = std::make_unique<Impl>(file, false, std::move(log));
    Impl& s = *impl;
    std::error_code ec;
    fs::path parent = file.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) s.log("settings store: cannot create the folder " + parent.string() + " (" + ec.message() + ")");
    }
    AttachResult r = s.attach(true);
    if (r.kind == Attach::Unusable) {
        s.values_.clear();
        if (s.setAside(r.reason)) r = s.attach(true);
        else r.kind = Attach::Ok;  // already logged; the store runs from memory, db_ stays null
    }
    if (r.kind != Attach::Ok)
        s.log("settings store: cannot use " + file.string() + " (" + r.reason +
              "); settings are kept in memory until a save succeeds");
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
        case 0: return SettingType::Int;
        case 1: return SettingType::Float;
        default: return SettingType::Text;
    }
}

void SettingsStore::setInt(std::string_view key, int value) { impl_->set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { impl_->set(key, value); }
void SettingsStore::setText(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

bool SettingsStore::save() { return impl_->save(); }
std::size_t SettingsStore::pendingCount() const { return impl_->pending_.size(); }
const fs::path& SettingsStore::file() const { return impl_->file_; }

}  // namespace tw
