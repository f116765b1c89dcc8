// board: Tiltway's own leaderboard service.
//
// The game keeps its online rankings and its player-made gift codes on a leaderboard service that
// it talks to with plain HTTP GET requests whose whole meaning is in the path:
//
//   /lb/{private}/add/{name}/{score}/{seconds}[/{text}]   -> "OK"
//   /lb/{private}/delete/{name}                           -> "OK" (removed) or "OK NONE" (absent)
//   /lb/{private}/delete/{name}/{redeemer}                -> the same, and "OK" again to the same
//                                                            redeemer once the name is gone
//   /lb/{public}/pipe-seconds-asc   /lb/{public}/pipe     -> one line per entry:
//   /lb/{public}/json-seconds-asc   /lb/{public}/json        name|score|seconds|text|date|index
//   /lb/{public}/pipe-get/{name}                          -> that entry's line, or an empty body
//   /lb/{public}/pipe-seconds-asc/{first}/{count}         -> the entries at positions first ..
//   /lb/{public}/json-seconds-asc/{first}/{count}            first+count-1 only (count <= 10,000)
//   POST /lb/{private}/add-verified                       -> "OK", or the refusal: a verified
//                                                            board's upload (board/verifier.h)
//   /time     -> the UTC time now, "2027-01-02T18:53:38Z" (every reply also has a Date header)
//   /healthz  -> "OK" while the storage answers, else 503
//   /metrics  -> requests by route and status, latencies, connections, entries per board
//                (Prometheus text format)
//
// Each board keeps entries keyed by name (adding again replaces the entry and its date). The
// "seconds-asc" reads sort by seconds, smallest first; the plain ones by score, largest first;
// ties go to the earlier date, then to the earlier add. `index` is the zero-based position in the
// reply (for pipe-get: in the seconds order; 0 on a secret board). Path segments are
// percent-decoded one by one, so "%2F" stays inside its segment. On add, "|", CR and LF are
// stripped from name and text; both must be UTF-8 without NUL; a name longer than 64 bytes is
// refused, a text is cut to 64 bytes at a character boundary; a name the operator banned is
// refused (403).
//
// Two kinds of board (a ranking board may also be verified: see board/verifier.h):
// - a ranking board lists its entries to its public code, refuses seconds below 1 (400), keeps at
//   most 10,000 entries and drops the last one of the seconds order when an add goes past that;
// - a secret board (the gift codes) answers its public code only a look-up of one name
//   (pipe-get; the list reads answer 403), refuses entries whose score or seconds is negative or
//   above the board's limits, or both 0 (400), and never drops an entry: when full, an add is
//   refused (507). On a secret board, look-ups that find nothing and deletes that remove nothing
//   cost the client address a token of a bucket (30 a minute by default); with none left they
//   answer 429 with Retry-After, so that a gift code cannot be found by guessing.
//
// Redeeming: the delete with a redeemer (the receiver's player code) keeps who took the name for
// 30 days, so that a repeat of a delete whose reply was lost answers "OK" again; anyone else gets
// "OK NONE".
//
// Secrets: a board's private code (44 letters and digits) is the write key; the service stores only
// its SHA-256 digest and the access log shows writes with the code masked. The public code
// (24 hex digits) reads.
//
// Storage: one interface, two backends: SQLite (WAL) for a file or memory, PostgreSQL (libpq) for
// a "postgresql://" URL, so that several service processes can share one database. A PostgreSQL
// connection found broken (the server restarted) is dropped with the idle ones, and the operation
// runs once more on a fresh connection before it fails. SQLite files and the folders made for
// them are owner-only.
//
// The game's embedded default (when its `webURL` setting is empty):
//
//   auto boards = board::loadBoards(assets / "config" / "boards.json");
//   auto svc = board::EmbeddedService::start(dataDir, boards, log);  // dataDir empty: in memory
//   svc->baseUrl();               // "http://127.0.0.1:PORT/lb/": the game's webURL
//   svc->codes("ranking-01");     // that board's private and public code (nullptr: unknown name)
//
// The service runs in the game's process on a thread of its own, on a free loopback port. Its
// database is dataDir/"leaderboard.db" (owner-only); the code pairs of the boards it made are kept
// beside it in dataDir/"leaderboard-codes.json" (owner-only), so they stay the same across runs (a
// board whose pair was lost gets a new one and keeps its entries). A database that is damaged or
// not a database is set aside ("leaderboard.db.corrupt-<time>") and a fresh one made; one that
// cannot be used because of its surroundings (a full disk, permissions, a lock) is kept as it is:
// the service starts all the same, its requests fail (500) and each tries the database again, so
// the boards come back once it can be used. Destroying the object stops the service. `log` gets
// plain lines: set-aside files and the service's access log.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/verifier.h"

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

// The database is sound but cannot be used now because of its surroundings (a full disk,
// permissions, a lock, memory): worth trying again later, never a reason to set the file aside.
struct Unavailable : Error {
  using Error::Error;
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
// Clients escape with tw::escapePathPiece (engine/net/net.h), '.' included.
std::optional<std::string> percentDecode(std::string_view segment);

// ---- storage ------------------------------------------------------------------------------------

struct Entry {
  std::string name;
  std::int32_t score = 0;
  std::int32_t seconds = 0;
  std::string text;
  std::int64_t dateMicros = 0;  // UTC microseconds since 1970, set by the service on add
};

// One line of the pipe reads, line feed included: name|score|seconds|text|date|index.
std::string pipeLine(const Entry& entry, std::int64_t index);

enum class Order { SecondsAscending, ScoreDescending };

// What kind of board it is (see the top of this file), fixed when it is made.
struct BoardRules {
  bool secret = false;
  std::int32_t maxScore = 0;  // a secret board's largest score and seconds
  std::int32_t maxSeconds = 0;
  bool verified = false;  // takes only add-verified, whose runs the service plays (board/verifier.h)
  bool operator==(const BoardRules&) const = default;
};

// The limits of a secret board made without its own: far above what a player gives in a gift,
// far below the 32-bit wallet's ceiling.
inline constexpr std::int32_t kDefaultSecretMaxScore = 100000;
inline constexpr std::int32_t kDefaultSecretMaxSeconds = 10000000;
inline BoardRules secretRules(std::int32_t maxScore = kDefaultSecretMaxScore,
                              std::int32_t maxSeconds = kDefaultSecretMaxSeconds) {
  return BoardRules{true, maxScore, maxSeconds};
}

// A ranking board that ranks only times the service has seen its runs make.
inline BoardRules verifiedRules() {
  BoardRules rules;
  rules.verified = true;
  return rules;
}

struct ReadRef {
  std::int64_t board = 0;
  std::int64_t version = 0;  // changes with every write of the board
  bool secret = false;
};

struct WriteRef {
  std::int64_t board = 0;
  BoardRules rules;
};

struct BoardInfo {
  std::int64_t id = 0;
  std::string name;
  BoardRules rules;
  std::int64_t entryCount = 0;
};

// One entry and its zero-based position in the seconds order.
struct Found {
  Entry entry;
  std::int64_t position = 0;
};

// What happens to an add that would take a full board past its limit.
enum class WhenFull { DropLast, Refuse };
enum class PutResult { Stored, Full, Banned };
// Removed: the name was there and is gone now; Before: this redeemer took it earlier; No: neither.
enum class Redeemed { Removed, Before, No };

// One board store. Implementations are safe to call from several threads at once.
// Every operation throws board::Error when the database fails.
class Storage {
 public:
  virtual ~Storage() = default;

  // Makes a board; false when the name or a code is already taken.
  virtual bool createBoard(std::string_view name, std::string_view privateDigest, std::string_view publicCode,
                           const BoardRules& rules = {}) = 0;
  // The board written with this private-code digest, and its rules.
  virtual std::optional<WriteRef> boardForWrite(std::string_view privateDigest) = 0;
  // The board read with this public code, and its current version.
  virtual std::optional<ReadRef> boardForRead(std::string_view publicCode) = 0;
  // Every board with its entry count, by name.
  virtual std::vector<BoardInfo> boards() = 0;
  // Changes the rules of the board with this name; false when there is none.
  virtual bool setRules(std::string_view name, const BoardRules& rules) = 0;
  // Gives the board with this name a new code pair (its entries stay); false when there is none.
  virtual bool replaceCodes(std::string_view name, std::string_view privateDigest, std::string_view publicCode) = 0;

  // Adds or replaces the entry named entry.name unless the name is banned. Past maxEntries it
  // drops the last entries of the seconds order (DropLast), or stores nothing (Refuse: Full).
  virtual PutResult put(std::int64_t board, const Entry& entry, std::size_t maxEntries,
                        WhenFull whenFull = WhenFull::DropLast) = 0;
  // The same without waiting: `done` gets the result (or the database's failure) once the add is
  // committed, on whatever thread committed it, and must not call back into the storage's writes.
  // A backend that commits the writes that arrive together as one does so here on a writer of its
  // own, so that the caller's thread is free for the next request meanwhile.
  using PutDone = std::function<void(PutResult, std::exception_ptr)>;
  virtual void putAsync(std::int64_t board, Entry entry, std::size_t maxEntries, WhenFull whenFull, PutDone done) {
    PutResult result{};
    std::exception_ptr error;
    try {
      result = put(board, entry, maxEntries, whenFull);
    } catch (...) {
      error = std::current_exception();
    }
    done(result, error);
  }
  // True when the reads of boardForRead and the boards kept in memory need no trip over a
  // network, so that they may be answered on a thread that must not wait (SQLite).
  virtual bool localReads() const { return false; }
  // Removes the entry of that name; true when there was one.
  virtual bool remove(std::int64_t board, std::string_view name) = 0;
  // Removes the entry of that name for `redeemer` and keeps who took it (dated `now`); a name
  // already gone was taken Before by this redeemer when kept since `keptSince` or later.
  // Records older than `keptSince` are forgotten.
  virtual Redeemed redeem(std::int64_t board, std::string_view name, std::string_view redeemer, std::int64_t now,
                          std::int64_t keptSince) = 0;
  // The entry of that name and its position (0 unless `withPosition`).
  virtual std::optional<Found> find(std::int64_t board, std::string_view name, bool withPosition = true) = 0;
  // All entries, in the given order (ties: earlier date, then earlier add).
  virtual std::vector<Entry> entries(std::int64_t board, Order order) = 0;
  // The entries at positions [first, first + count) of the seconds order. `version` is the
  // board's version from boardForRead: a backend that keeps boards in memory answers from there
  // while the board is at that version.
  virtual std::vector<Entry> entriesBySeconds(std::int64_t board, std::int64_t version, std::size_t first,
                                              std::size_t count) {
    (void)version;
    auto all = entries(board, Order::SecondsAscending);
    if (first >= all.size()) return {};
    auto begin = all.begin() + static_cast<std::ptrdiff_t>(first);
    return std::vector<Entry>(begin, begin + static_cast<std::ptrdiff_t>(std::min(count, all.size() - first)));
  }
  // The same only when the board is kept in memory at that version; nullopt otherwise (nothing
  // is read from the database).
  virtual std::optional<std::vector<Entry>> keptEntriesBySeconds(std::int64_t board, std::int64_t version,
                                                                 std::size_t first, std::size_t count) {
    (void)board, (void)version, (void)first, (void)count;
    return std::nullopt;
  }
  // Bytes of memory the backend holds for boards it keeps (0 when it keeps none).
  virtual std::size_t cachedBytes() const { return 0; }

  // A banned name is refused on later adds; its entry is removed (true when there was one).
  virtual bool ban(std::int64_t board, std::string_view name) = 0;
  // Lifts a ban; false when the name was not banned.
  virtual bool unban(std::int64_t board, std::string_view name) = 0;
  // A consistent copy of the whole database into a new file (owner-only), while others go on
  // writing. Throws board::Error where the backend has its own tool (PostgreSQL: pg_dump).
  virtual void backup(const std::filesystem::path& to) = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; ":memory:" a private in-memory SQLite
// database; anything else is an SQLite file (created with its folder). Throws board::Error.
// Writes that arrive together are committed together (one transaction, one commit), and the
// seconds order of the boards read last is kept in memory within `memoryBytes`.
inline constexpr std::size_t kDefaultStorageMemory = 64u << 20;
std::unique_ptr<Storage> openStorage(const std::string& db, std::size_t memoryBytes = kDefaultStorageMemory);

// ---- the protocol -------------------------------------------------------------------------------

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers{};  // beyond Content-Type ("Retry-After")
};

// One request as the HTTP front hands it over.
struct Request {
  std::string_view target{};         // the raw request target, still percent-escaped
  std::string_view clientAddress{};  // the peer's address ("127.0.0.1", "::1"); empty when unknown
  std::string_view forwardedFor{};   // the last address of its X-Forwarded-For header; empty when none
  std::string_view method = "GET";   // "POST" only for add-verified
  std::string_view body{};           // an upload's body
};

// What the HTTP front counts; GET /metrics shows it beside the service's own figures.
struct FrontCounters {
  std::atomic<std::int64_t> openConnections{0};
  std::atomic<std::int64_t> acceptedTotal{0};
  std::atomic<std::int64_t> refusedFull{0};        // 503: the connection limit
  std::atomic<std::int64_t> refusedPerAddress{0};  // 429: the limit of one address
  std::atomic<std::int64_t> slowHeads{0};          // 408: a request head that took too long
};

struct ServiceSettings {
  // Failed look-ups and deletes on secret boards that one client address may make per minute
  // (a bucket that holds this many and refills at this rate).
  int guessesPerMinute = 30;
  // How long the redeemer of a gift is kept, so that a repeated delete answers "OK" again.
  std::int64_t redeemerKeptMicros = 30LL * 24 * 3600 * 1000000;
  // Peers (a proxy in front) whose X-Forwarded-For names the client the guesses are counted
  // for; from any other peer that header is ignored, so that a client cannot pick its bucket.
  std::vector<std::string> trustedProxies;
  // Memory for read replies kept until their board changes; past it the least recently used go.
  std::size_t replyCacheBytes = 32u << 20;
  // Verified boards: the game's simulation that plays the uploaded runs (none: every upload
  // answers 503), the replays played at once, the uploads being verified or waiting at most
  // (beyond, 503 with Retry-After), one replay's time limit and an upload's size limit.
  std::shared_ptr<const Verifier> verifier;
  int verifyWorkers = 2;
  std::size_t verifyQueue = 8;
  std::chrono::milliseconds verifyTimeLimit{20000};
  std::size_t maxUploadBytes = kDefaultMaxUploadBytes;
};

class Service {
 public:
  using Clock = std::function<std::int64_t()>;  // UTC microseconds since 1970

  // `accessLog` gets one line per write (private code masked) and per refused request; it may be
  // empty. `clock` defaults to the system clock.
  explicit Service(std::unique_ptr<Storage> storage, LogFn accessLog = {}, Clock clock = {},
                   ServiceSettings settings = {});
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Makes a board with a fresh code pair. Throws board::Error when the name is taken.
  Codes createBoard(std::string_view name, const BoardRules& rules = {});

  // Answers one GET request. Never throws: a database failure is a 500 reply.
  Reply handle(const Request& request);

  // The same through `done`, called once: on this thread, or, for an add, on the storage's
  // writer once the add is committed (this thread is free meanwhile). With Pace::AtOnce only what
  // needs no wait on a database is answered: a read whose reply or board is in memory, and an add
  // when the storage's reads are local (its commit is awaited elsewhere); for anything else it
  // returns false and `done` is not called. Never throws.
  using ReplyFn = std::function<void(Reply)>;
  enum class Pace { MayWait, AtOnce };
  bool handle(const Request& request, ReplyFn done, Pace pace = Pace::MayWait);
  // The same from an unknown address; `target` is the raw request target ("/lb/CODE/add/...").
  Reply handle(std::string_view target) { return handle(Request{target, {}}); }

  Storage& storage();
  FrontCounters& frontCounters();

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

// How the front treats its clients. A limit of 0 means none.
struct HttpOptions {
  int workerThreads = 16;                      // requests answered at once; an idle connection holds none
  std::size_t maxConnections = 10000;          // beyond it a new connection gets 503 and is closed
  std::size_t maxConnectionsPerAddress = 256;  // beyond it 429 (behind a proxy: raise it, or 0)
  int headerTimeoutMs = 10000;      // a request head (or a reply the client will not take) must be through in it
  int idleTimeoutMs = 60000;        // a kept-alive connection with no request is closed after it
  std::size_t maxHeadBytes = 8192;  // a longer request head gets 431
  std::size_t maxBodyBytes = kDefaultMaxUploadBytes;  // a longer upload (add-verified) gets 413, unread
  int bodyTimeoutMs = 60000;                          // an upload's body must be through in it
  std::string corsOrigin;                             // non-empty: replies carry Access-Control-Allow-Origin with it
  LogFn log;                                          // refusals and closed slow clients, one line each
};

// Serves a Service over HTTP/1.1 from one event loop (epoll): connections are read, parsed and
// written there, one request at a time per connection, so an idle or slow connection costs a
// socket and never a worker. What needs no wait on the database is answered on the loop (reads
// kept in memory; adds, whose commit the storage's writer awaits), the rest by a pool of workers
// in the order it arrived.
class HttpServer {
 public:
  explicit HttpServer(Service& service, HttpOptions options = {});
  HttpServer(Service& service, int workerThreads);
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

// A board of the game's board list.
struct BoardSpec {
  std::string name;
  BoardRules rules;
  int firstTrack = 0;  // a block board's first campaign track ("fase"); 0 for another board
};

// Campaign tracks in the block of a board with a "fase".
inline constexpr int kTracksPerBlock = 10;

// The game's board list (assets/config/boards.json: {"boards": [{"name": ..., "fase": N,
// "verified": true}, {"name": ..., "secret": true, "maxScore": N, "maxSeconds": N}]}: a block
// board names its first track, and ranks only verified runs when "verified"; the limits of a
// secret board are optional). Throws board::Error when the file cannot be read or a board is
// malformed.
std::vector<BoardSpec> loadBoards(const std::filesystem::path& file);
// The names alone.
std::vector<std::string> loadBoardNames(const std::filesystem::path& file);

struct EmbeddedBoard {
  std::string name;
  Codes codes;
};

class EmbeddedService {
 public:
  // Starts the service on a free loopback port with these boards, making those that do not
  // exist yet (and giving those that do the rules of the list). `dataDir` empty keeps everything
  // in memory. `verifier` plays the runs uploaded to verified boards: one at a time, while the
  // other worker answers reads. Throws board::Error.
  static std::unique_ptr<EmbeddedService> start(const std::filesystem::path& dataDir,
                                                const std::vector<BoardSpec>& boards, LogFn log = {},
                                                std::shared_ptr<const Verifier> verifier = {});
  // Every board a ranking board (a board list read with loadBoardNames).
  static std::unique_ptr<EmbeddedService> start(const std::filesystem::path& dataDir,
                                                const std::vector<std::string>& boardNames, LogFn log = {});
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
                                                       const std::vector<BoardSpec>& boards, LogFn log,
                                                       std::shared_ptr<const Verifier> verifier);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace board
