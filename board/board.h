// board: Tiltway's own leaderboard service.
//
// The game keeps its online rankings and its player-made gift codes on a leaderboard service that
// it talks to with plain HTTP GET requests whose whole meaning is in the path:
//
//   /lb/{private}/add/{name}/{score}/{seconds}[/{text}]   -> "OK"
//   /lb/{private}/delete/{name}                           -> "OK" (removed) or "OK NONE" (absent)
//   /lb/{public}/pipe-seconds-asc   /lb/{public}/pipe     -> one line per entry:
//   /lb/{public}/json-seconds-asc   /lb/{public}/json        name|score|seconds|text|date|index
//
// Each board keeps entries keyed by name (adding again replaces the entry and its date). The
// "seconds-asc" reads sort by seconds, smallest first; the plain ones by score, largest first;
// ties go to the earlier date, then to the earlier add. `index` is the zero-based position in the
// reply. Path segments are percent-decoded one by one, so "%2F" stays inside its segment. On add,
// "|", CR and LF are stripped from name and text; both must be UTF-8 without NUL; a name longer
// than 64 bytes is refused, a text is cut to 64 bytes at a character boundary; a board keeps at most 10,000 entries and drops the
// last one of the seconds order when an add goes past that.
//
// Secrets: a board's private code (44 letters and digits) is the write key; the service stores only
// its SHA-256 digest and the access log shows writes with the code masked. The public code
// (24 hex digits) reads.
//
// Storage: one interface, two backends: SQLite (WAL) for a file or memory, PostgreSQL (libpq) for
// a "postgresql://" URL, so that several service processes can share one database.
//
// The game's embedded default (when its `webURL` setting is empty):
//
//   auto names = board::loadBoardNames(assets / "config" / "boards.json");
//   auto svc = board::EmbeddedService::start(dataDir, names, log);  // dataDir empty: in memory
//   svc->baseUrl();               // "http://127.0.0.1:PORT/lb/": the game's webURL
//   svc->codes("ranking-01");     // that board's private and public code (nullptr: unknown name)
//
// The service runs in the game's process on a thread of its own, on a free loopback port. Its
// database is dataDir/"leaderboard.db"; the code pairs of the boards it made are kept beside it in
// dataDir/"leaderboard-codes.json" (owner-only), so they stay the same across runs (a board whose
// pair was lost gets a new one and keeps its entries). A database that cannot be opened is set
// aside ("leaderboard.db.corrupt-<time>") and a fresh one made. Destroying the object stops the
// service. `log` gets plain lines: set-aside files and the service's access log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace board {

inline constexpr std::size_t kMaxFieldBytes = 64;
inline constexpr std::size_t kMaxEntries = 10000;
inline constexpr std::size_t kPrivateCodeLength = 44;
inline constexpr std::size_t kPublicCodeLength = 24;

using LogFn = std::function<void(const std::string&)>;

// A failure of the database or of the service's set-up; the text never holds a private code.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- codes -------------------------------------------------------------------------------------

struct Codes {
    std::string privateCode;  // 44 of [A-Za-z0-9]
    std::string publicCode;   // 24 of [0-9a-f]
};

// A fresh pair from the operating system's secure random source.
Codes newCodes();

// Lower-case hex SHA-256 of a private code: what the storage keeps and looks up.
std::string codeDigest(std::string_view privateCode);

// ---- text helpers of the protocol ---------------------------------------------------------------

// Percent-decodes one path segment ("%2F" -> "/"; "+" stays "+"). nullopt on a broken escape.
std::optional<std::string> percentDecode(std::string_view segment);

// Percent-escapes every byte outside [A-Za-z0-9-._~] (for clients and tests).
std::string percentEncode(std::string_view text);

// ---- storage ------------------------------------------------------------------------------------

struct Entry {
    std::string name;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string text;
    std::int64_t dateMicros = 0;  // UTC microseconds since 1970, set by the service on add
};

enum class Order { SecondsAscending, ScoreDescending };

struct ReadRef {
    std::int64_t board = 0;
    std::int64_t version = 0;  // changes with every write of the board
};

// One board store. Implementations are safe to call from several threads at once.
// Every operation throws board::Error when the database fails.
class Storage {
public:
    virtual ~Storage() = default;

    // Makes a board; false when the name or a code is already taken.
    virtual bool createBoard(std::string_view name, std::string_view privateDigest, std::string_view publicCode) = 0;
    // The board written with this private-code digest.
    virtual std::optional<std::int64_t> boardForWrite(std::string_view privateDigest) = 0;
    // The board read with this public code, and its current version.
    virtual std::optional<ReadRef> boardForRead(std::string_view publicCode) = 0;
    // Gives the board with this name a new code pair (its entries stay); false when there is none.
    virtual bool replaceCodes(std::string_view name, std::string_view privateDigest, std::string_view publicCode) = 0;

    // Adds or replaces the entry named entry.name, then drops the last entries of the seconds
    // order while the board holds more than maxEntries.
    virtual void put(std::int64_t board, const Entry& entry, std::size_t maxEntries) = 0;
    // Removes the entry of that name; true when there was one.
    virtual bool remove(std::int64_t board, std::string_view name) = 0;
    // All entries, in the given order (ties: earlier date, then earlier add).
    virtual std::vector<Entry> entries(std::int64_t board, Order order) = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; ":memory:" a private in-memory SQLite
// database; anything else is an SQLite file (created with its folder). Throws board::Error.
std::unique_ptr<Storage> openStorage(const std::string& db);

// ---- the protocol -------------------------------------------------------------------------------

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
};

class Service {
public:
    using Clock = std::function<std::int64_t()>;  // UTC microseconds since 1970

    // `accessLog` gets one line per write (private code masked) and per refused request; it may be
    // empty. `clock` defaults to the system clock.
    explicit Service(std::unique_ptr<Storage> storage, LogFn accessLog = {}, Clock clock = {});
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Makes a board with a fresh code pair. Throws board::Error when the name is taken.
    Codes createBoard(std::string_view name);

    // Answers one GET request; `target` is the raw request target ("/lb/CODE/add/..."), still
    // percent-escaped. Never throws: a database failure is a 500 reply.
    Reply handle(std::string_view target);

    Storage& storage();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- HTTP ---------------------------------------------------------------------------------------

// "HOST:PORT" -> host and port (port 0 asks for a free one). nullopt when malformed.
struct ListenAddress {
    std::string host;
    int port = 0;
};
std::optional<ListenAddress> parseListenAddress(std::string_view text);

// Serves a Service over HTTP/1.1 (cpp-httplib) with a pool of worker threads.
class HttpServer {
public:
    HttpServer(Service& service, int workerThreads = 8);
    ~HttpServer();  // stops the server
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; returns the port. Throws board::Error when it cannot.
    int bind(const ListenAddress& address);
    // Serves on the calling thread until stop().
    void run();
    // Serves on a thread of its own; returns once the server accepts connections.
    void start();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- the game's embedded default ------------------------------------------------------------------

// The board names of the game's board list (assets/config/boards.json: {"boards": [{"name": ...}]}).
// Throws board::Error when the file cannot be read.
std::vector<std::string> loadBoardNames(const std::filesystem::path& file);

struct EmbeddedBoard {
    std::string name;
    Codes codes;
};

class EmbeddedService {
public:
    // Starts the service on a free loopback port with the boards of `boardNames`, making those that
    // do not exist yet. `dataDir` empty keeps everything in memory. Throws board::Error.
    static std::unique_ptr<EmbeddedService> start(const std::filesystem::path& dataDir,
                                                  const std::vector<std::string>& boardNames,
                                                  LogFn log = {});
    ~EmbeddedService();
    EmbeddedService(const EmbeddedService&) = delete;
    EmbeddedService& operator=(const EmbeddedService&) = delete;

    // "http://127.0.0.1:PORT/lb/"
    const std::string& baseUrl() const;
    int port() const;
    const std::vector<EmbeddedBoard>& boards() const;
    // The code pair of a board by name; nullptr when the name is not one of the boards.
    const Codes* codes(std::string_view boardName) const;

    inline static const char* kDatabaseFile = "leaderboard.db";
    inline static const char* kCodesFile = "leaderboard-codes.json";

private:
    EmbeddedService();
    static std::unique_ptr<EmbeddedService> startOrThrow(const std::filesystem::path& dataDir,
                                                         const std::vector<std::string>& boardNames, LogFn log);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace board
