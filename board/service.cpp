// The leaderboard protocol: one GET target in, one reply out.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "board/board.h"
#include "board/detail/access_log.h"
#include "board/detail/guess_limit.h"
#include "board/detail/metrics.h"
#include "board/detail/reply_cache.h"
#include "board/detail/verification.h"

namespace board {
namespace {

// The number of a format is part of the reply cache's key, so two formats must not share one.
enum class Format { PipeSecondsAsc, Pipe, JsonSecondsAsc, Json };

// The most entries a read reply is formatted from on the front's event loop (a board view's page
// is 50; a whole board of 10,000 takes milliseconds, which a worker spends instead).
constexpr std::size_t kFormatAtOnceEntries = 1000;

// Nothing means that the op is no read, and route() goes on to the other ops.
std::optional<Format> readFormat(std::string_view op) {
  if (op == "pipe-seconds-asc") return Format::PipeSecondsAsc;
  if (op == "pipe") return Format::Pipe;
  if (op == "json-seconds-asc") return Format::JsonSecondsAsc;
  if (op == "json") return Format::Json;
  return std::nullopt;
}

bool isJson(Format f) { return f == Format::Json || f == Format::JsonSecondsAsc; }
Order orderOf(Format f) {
  return f == Format::PipeSecondsAsc || f == Format::JsonSecondsAsc ? Order::SecondsAscending : Order::ScoreDescending;
}

Reply text(int status, std::string body) { return Reply{status, std::move(body)}; }

// The raw target split at "/" after "/lb/", query dropped; one trailing "/" is allowed.
std::optional<std::vector<std::string_view>> splitTarget(std::string_view target) {
  // Escapes are still in place here, so "%3F" or "%2F" inside a name neither ends the path nor
  // splits it.
  if (auto q = target.find_first_of("?#"); q != std::string_view::npos) target = target.substr(0, q);
  constexpr std::string_view kRoot = "/lb/";
  if (!target.starts_with(kRoot)) return std::nullopt;
  target.remove_prefix(kRoot.size());
  if (target.ends_with('/')) target.remove_suffix(1);
  std::vector<std::string_view> parts;
  // Empty segments are kept: "a//b" gives "a", "" and "b". A bare "/lb/" gives one empty part,
  // which route() turns down because it needs two.
  while (true) {
    auto slash = target.find('/');
    parts.push_back(target.substr(0, slash));
    if (slash == std::string_view::npos) break;
    target.remove_prefix(slash + 1);
  }
  return parts;
}

// "|", CR and LF would break the line format of the read replies.
std::string stripSeparators(std::string s) {
  std::erase_if(s, [](char c) { return c == '|' || c == '\n' || c == '\r'; });
  return s;
}

// Cuts to at most `max` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string s, std::size_t max) {
  if (s.size() <= max) return s;
  // Steps back while the first byte to be cut off continues a sequence. With a limit of 4, "abc"
  // and a two-byte letter make 5 bytes; byte 4 is the letter's second, so the cut moves to 3 and
  // leaves "abc". The text must be valid UTF-8 already.
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.resize(cut);
  return s;
}

// Names and texts are stored as text by every backend: well-formed UTF-8 without NUL.
bool validText(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || c == 0 || i + n > s.size()) return false;
    // Keeps the payload bits of the lead byte: for two bytes the mask is 0x1F. C3 A9 gives 3, then
    // 3 * 64 + 0x29 = 0xE9.
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point that needs n bytes. C0 80 decodes to 0, which is below 0x80, so this
    // longer spelling of NUL is refused. Surrogates and values past the end of Unicode are refused
    // as well.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Takes digits with an optional minus, no plus and no spaces. Ten digits at most keep the sum far
// inside 64 bits, so the range can be tested at the end: "-2147483648" passes and "2147483648"
// does not.
std::optional<std::int32_t> parseInt32(std::string_view s) {
  bool negative = s.starts_with('-');
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 10) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// Checks the shape of a code, so that a malformed one is turned away without asking the storage.
bool allOf(std::string_view s, std::size_t length, bool (*ok)(char)) {
  if (s.size() != length) return false;
  for (char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}
bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whole seconds in UTC; the fraction is dropped. gmtime_r fills a local struct, where gmtime would
// share one between threads.
std::string dateText(std::int64_t micros) {
  std::time_t t = static_cast<std::time_t>(micros / 1000000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Entries from position `first` of their order, each line's index its position.
std::string formatPipe(const std::vector<Entry>& entries, std::size_t first) {
  std::string out;
  // Only an estimate to save reallocations; longer lines still fit, as the string grows.
  out.reserve(entries.size() * 64);
  for (std::size_t i = 0; i < entries.size(); ++i) out += pipeLine(entries[i], static_cast<std::int64_t>(first + i));
  return out;
}

std::string formatJson(const std::vector<Entry>& entries, std::size_t first) {
  // Made an array explicitly, so that a board without entries gives [] and not null.
  auto list = nlohmann::json::array();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    list.push_back({{"name", e.name},
                    {"score", e.score},
                    {"seconds", e.seconds},
                    {"text", e.text},
                    {"date", dateText(e.dateMicros)},
                    {"index", first + i}});
  }
  nlohmann::json doc = {{"dreamlo", {{"leaderboard", {{"entry", list}}}}}};
  // dump() throws on text that is not UTF-8, so reads depend on the checks made when an entry is
  // added.
  return doc.dump();
}

std::int64_t systemMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Nothing is escaped here: name and text must have lost their separators before they were stored,
// or a reader would split the line in the wrong places.
std::string pipeLine(const Entry& e, std::int64_t index) {
  std::string out = e.name;
  out += '|';
  out += std::to_string(e.score);
  out += '|';
  out += std::to_string(e.seconds);
  out += '|';
  out += e.text;
  out += '|';
  out += dateText(e.dateMicros);
  out += '|';
  out += std::to_string(index);
  out += '\n';
  return out;
}

struct Service::Impl {
  // As the first member it would be destroyed last, after the log and the counters; ~Service()
  // resets it by hand for that reason.
  std::unique_ptr<Storage> storage;
  LogFn log;
  Clock clock;
  ServiceSettings settings;
  detail::GuessLimit guesses;

  // Without a verifier there is no pool, and addVerified() answers 503.
  explicit Impl(const ServiceSettings& s) : settings(s), guesses(s.guessesPerMinute), replies(s.replyCacheBytes) {
    if (s.verifier)
      verification =
          std::make_unique<detail::VerificationPool>(s.verifier, s.verifyWorkers, s.verifyQueue, s.verifyTimeLimit);
  }

  detail::ReplyCache replies;

  detail::Metrics metrics;
  FrontCounters front;
  std::unique_ptr<detail::VerificationPool> verification;  // with a verifier only

  // What route() did with a request: its reply is in `reply` (Now), an add is on its way to the
  // storage and took `done` with it (Later), or Pace::AtOnce left it for a thread that may wait
  // (NotHere).
  enum class Routed { Now, Later, NotHere };
  // Carries one request through route() and back to handle(). `done` points at a parameter of
  // handle(), so it is valid only during that call, and add() has to move the function out.
  struct Routing {
    Pace pace = Pace::MayWait;
    Reply reply;
    ReplyFn* done = nullptr;  // the caller's, for an add on its way (moved from)
    std::chrono::steady_clock::time_point started;
    bool secret = false;  // the target names a secret board
    bool write = false;   // an add or a delete (logged even when it succeeds)
  };
  Routed route(const Request& request, Routing& r);
  Routed add(const WriteRef& board, const std::vector<std::string>& args, const Request& request, Routing& r);
  Reply addVerified(const WriteRef& board, const Request& request);
  Reply remove(const WriteRef& board, const std::vector<std::string>& args, std::string_view client);
  Routed readPart(std::string_view publicCode, Format format, const std::vector<std::string>& range, Routing& r);
  Routed readRange(std::string_view publicCode, Format format, std::size_t first, std::size_t count, Routing& r);
  // The access log's line and the counters of one answered request.
  void record(std::string_view target, std::string_view client, bool secret, bool write, int status,
              std::chrono::steady_clock::time_point started, std::string_view method = "GET");
  Reply status(std::string_view path);
  Reply lookUp(std::string_view publicCode, const std::string& name, std::string_view client, bool& secret);
  std::optional<Reply> tooManyGuesses(std::string_view client);
  // The address whose guesses a request counts as: the client behind a trusted proxy.
  std::string_view guesser(const Request& request) const;
};

Service::Service(std::unique_ptr<Storage> storage, LogFn accessLog, Clock clock, ServiceSettings settings)
    : impl_(std::make_unique<Impl>(settings)) {
  impl_->storage = std::move(storage);
  impl_->log = std::move(accessLog);
  // An empty clock means the system's time; tests of expiry and dates can thus pass their own.
  impl_->clock = clock ? std::move(clock) : Clock(systemMicros);
}

// The storage goes first: adds still waiting for their commit are answered on its way out, through
// the log and the counters, which must be there then.
Service::~Service() { impl_->storage.reset(); }

Storage& Service::storage() { return *impl_->storage; }
FrontCounters& Service::frontCounters() { return impl_->front; }

// The storage gets only the digest of the private code, so the code itself has to be taken from
// the value returned here.
Codes Service::createBoard(std::string_view name, const BoardRules& rules) {
  Codes codes = newCodes();
  if (!impl_->storage->createBoard(name, codeDigest(codes.privateCode), codes.publicCode, rules))
    throw Error("a board named \"" + std::string(name) + "\" exists already");
  return codes;
}

// The blocking form: it waits for the callback, which for an add may come from another thread.
Reply Service::handle(const Request& request) {
  std::mutex m;
  std::condition_variable cv;
  std::optional<Reply> reply;
  handle(request, [&](Reply r) {
    // Held until after notify_one(). Otherwise the waiting thread could wake, return and destroy
    // `cv` while it is still being notified.
    std::lock_guard lock(m);
    reply = std::move(r);
    cv.notify_one();
  });
  std::unique_lock lock(m);
  // The condition also covers a reply that came before the wait began, as it does when the request
  // is answered on this same thread.
  cv.wait(lock, [&] { return reply.has_value(); });
  return std::move(*reply);
}

// False means that the request needs a thread that may wait: `done` has not been called and
// nothing was logged or counted, so the request can be handed in again with another pace. True
// means that it is answered or that an add has taken `done` along. A storage exception becomes a
// 500 with its text only in the log.
bool Service::handle(const Request& request, ReplyFn done, Pace pace) {
  auto started = std::chrono::steady_clock::now();
  Impl::Routing r;
  r.pace = pace;
  r.done = &done;
  r.started = started;
  Impl::Routed routed;
  try {
    routed = impl_->route(request, r);
  } catch (const std::exception& e) {
    r.reply = text(500, "ERROR storage");
    if (impl_->log) impl_->log(std::string("storage failure: ") + e.what());
    routed = Impl::Routed::Now;
  }
  if (routed == Impl::Routed::NotHere) return false;
  if (routed == Impl::Routed::Later) return true;  // `done` went with the add
  impl_->record(request.target, request.clientAddress, r.secret, r.write, r.reply.status, started, request.method);
  done(std::move(r.reply));
  return true;
}

void Service::Impl::record(std::string_view target, std::string_view client, bool secret, bool write, int status,
                           std::chrono::steady_clock::time_point started, std::string_view method) {
  // Reads that succeed are counted but not logged; writes and every other status get a line, with
  // the target masked.
  if (log && (write || status != 200))
    log((client.empty() ? "" : std::string(client) + " ") + std::string(method) + " " +
        detail::maskedTarget(target, secret) + " " + std::to_string(status));
  // The time runs from the start of handle(), so for an add it includes the wait for the commit.
  metrics.record(detail::routeOf(target), status,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Goes from cheap to costly: fixed paths, shape of the target, method, pace, decoding, and only
// then the board. All replies that are ready are left in `r.reply`; what the storage throws is
// caught by handle().
Service::Impl::Routed Service::Impl::route(const Request& request, Routing& r) {
  std::string_view path = request.target.substr(0, request.target.find_first_of("?#"));
  bool atOnce = r.pace == Pace::AtOnce;
  if (path == "/time" || path == "/healthz" || path == "/metrics") {
    // The time comes from the clock alone; the other two ask the storage and may wait.
    if (atOnce && path != "/time") return Routed::NotHere;
    r.reply = status(path);
    return Routed::Now;
  }
  auto raw = splitTarget(request.target);
  // The comma sets the reply first and then returns Routed::Now. A target needs at least a code
  // and an op.
  if (!raw || raw->size() < 2) return r.reply = text(404, "ERROR unknown request"), Routed::Now;
  r.write = (*raw)[1] == "add" || (*raw)[1] == "delete" || (*raw)[1] == "add-verified";
  // Refuses both ways round: an add-verified that is no POST, and a POST of anything else.
  if ((request.method == "POST") != ((*raw)[1] == "add-verified"))
    return r.reply = text(405, "ERROR add-verified is a POST, every other request a GET"), Routed::Now;
  // Only reads and adds can be answered without waiting, and only on a storage at hand; the runs
  // of an upload are played on a worker.
  if (atOnce &&
      (!storage->localReads() || (*raw)[1] == "delete" || (*raw)[1] == "pipe-get" || (*raw)[1] == "add-verified"))
    return Routed::NotHere;
  // Decoded only after the split, so "a%2Fb" is one argument that reads "a/b" and not two.
  std::vector<std::string> parts;
  for (auto segment : *raw) {
    auto decoded = percentDecode(segment);
    if (!decoded) return r.reply = text(400, "ERROR bad escape"), Routed::Now;
    parts.push_back(std::move(*decoded));
  }
  const std::string& code = parts[0];
  const std::string& op = parts[1];
  std::vector<std::string> args(parts.begin() + 2, parts.end());

  if (auto format = readFormat(op)) {
    // For example "json-seconds-asc/0/50" asks for the first 50 entries. The score order takes no
    // range.
    if (args.size() == 2 && orderOf(*format) == Order::SecondsAscending) return readPart(code, *format, args, r);
    if (!args.empty()) return r.reply = text(404, "ERROR unknown request"), Routed::Now;
    // SIZE_MAX stands for the whole board. It is above kFormatAtOnceEntries, so the event loop can
    // answer this only from the reply cache.
    return readRange(code, *format, 0, SIZE_MAX, r);
  }
  if (op == "pipe-get") {
    if (args.size() != 1) return r.reply = text(404, "ERROR unknown request"), Routed::Now;
    r.reply = lookUp(code, args[0], guesser(request), r.secret);
    return Routed::Now;
  }
  if (op != "add" && op != "delete" && op != "add-verified")
    return r.reply = text(404, "ERROR unknown request"), Routed::Now;
  std::optional<WriteRef> board;
  // Boards are found by the digest of the code. A malformed code gets the same answer as an
  // unknown one.
  if (allOf(code, kPrivateCodeLength, isAlnum)) board = storage->boardForWrite(codeDigest(code));
  if (!board) return r.reply = text(404, "ERROR unknown board"), Routed::Now;
  // Set before any later refusal, so that the log line of a refused request is masked too.
  r.secret = board->rules.secret;
  if (op == "add-verified") {
    r.reply = args.empty() ? addVerified(*board, request) : text(404, "ERROR unknown request");
    return Routed::Now;
  }
  // A plain add would put an unchecked time on a board whose entries have all to be verified.
  if (op == "add" && board->rules.verified)
    return r.reply = text(403, "ERROR this board ranks only verified runs: use add-verified"), Routed::Now;
  if (op == "add") return add(*board, args, request, r);
  r.reply = remove(*board, args, guesser(request));
  return Routed::Now;
}

// The forwarded address counts only if the direct peer is in the list. Any other client could send
// a new address with each request and never reach the limit. The view returned lives no longer
// than the request.
std::string_view Service::Impl::guesser(const Request& request) const {
  if (request.forwardedFor.empty()) return request.clientAddress;
  const auto& proxies = settings.trustedProxies;
  bool trusted = std::find(proxies.begin(), proxies.end(), request.clientAddress) != proxies.end();
  return trusted ? request.forwardedFor : request.clientAddress;
}

// No reply means that the client may go on. Otherwise the seconds left to wait go into the
// Retry-After header.
std::optional<Reply> Service::Impl::tooManyGuesses(std::string_view client) {
  std::int64_t wait = guesses.waitSeconds(client, clock());
  if (wait == 0) return std::nullopt;
  Reply r = text(429, "ERROR too many failed look-ups; try again later");
  r.headers.emplace_back("Retry-After", std::to_string(wait));
  return r;
}

// A delete with a redeemer (the receiver's player code) is idempotent for that redeemer.
Reply Service::Impl::remove(const WriteRef& board, const std::vector<std::string>& args, std::string_view client) {
  if (args.size() != 1 && args.size() != 2) return text(404, "ERROR unknown request");
  // On a secret board "OK" or "OK NONE" tells whether a name exists, so the limit is tested before
  // the storage is asked.
  if (board.rules.secret) {
    if (auto refused = tooManyGuesses(client)) return *refused;
  }
  // Has to match what add() stored: adding "a|b" stores "ab", and deleting "a|b" must find that.
  std::string name = stripSeparators(args[0]);
  bool done = false;
  if (args.size() == 1) {
    done = validText(name) && storage->remove(board.board, name);  // no entry has an invalid name
  } else {
    const std::string& redeemer = args[1];
    if (redeemer.empty() || redeemer.size() > kMaxFieldBytes || !validText(redeemer))
      return text(400, "ERROR bad redeemer");
    std::int64_t now = clock();
    // Every result but No counts as done, so a repeat by the same redeemer can be answered "OK"
    // again.
    done = validText(name) &&
           storage->redeem(board.board, name, redeemer, now, now - settings.redeemerKeptMicros) != Redeemed::No;
  }
  // A delete that found nothing is a wrong guess on a secret board and counts towards the limit
  // that look-ups share.
  if (!done && board.rules.secret) guesses.failed(client, clock());
  return text(200, done ? "OK" : "OK NONE");
}

// The runs of the upload are played on the game's simulation before its time is stored.
Reply Service::Impl::addVerified(const WriteRef& board, const Request& request) {
  if (!board.rules.verified) return text(400, "ERROR this board is not verified: use add");
  // Tested before parsing, so that no work goes into an upload that is too large.
  if (request.body.size() > settings.maxUploadBytes)
    return text(413, "ERROR the upload is larger than " + std::to_string(settings.maxUploadBytes) + " bytes");
  std::string why;
  auto upload = detail::parseUpload(request.body, why);
  if (!upload) return text(400, "ERROR " + why);
  Entry e;
  // The entry is named by the code in decimal, so players who chose the same name keep separate
  // entries. The chosen name goes into the text.
  e.name = std::to_string(upload->code);
  e.score = upload->code;
  e.seconds = upload->seconds;
  // Stripped before the test for emptiness: a name of only "|" is refused.
  e.text = stripSeparators(upload->name);
  if (e.text.empty()) return text(400, "ERROR empty name");
  if (!validText(e.text)) return text(400, "ERROR name is not UTF-8 text");
  // Cut after the check, since cutUtf8() finds the start of a letter only in valid UTF-8.
  e.text = cutUtf8(std::move(e.text), kMaxFieldBytes);
  if (!verification) return text(503, "ERROR this service verifies no runs");
  // The reference holds only the board's number while the pool takes a name, so the name is looked
  // up; it stays empty if the board is no longer listed.
  std::string boardName;
  for (const BoardInfo& b : storage->boards())
    if (b.id == board.board) boardName = b.name;
  // Waits for the outcome, which is why route() keeps uploads off the event loop. A reply here is
  // a refusal, and nothing has been stored yet.
  if (auto refusal = verification->verify(boardName, *upload)) return *refusal;
  e.dateMicros = clock();
  switch (storage->put(board.board, e, kMaxEntries, WhenFull::DropLast)) {
    case PutResult::Stored:
      return text(200, "OK");
    case PutResult::Banned:
      return text(403, "ERROR name banned");
    case PutResult::Full:
      break;
  }
  return text(500, "ERROR storage");
}

// Checks everything first and replies at once on a refusal. Only a valid entry goes to the
// storage, together with `done`, and from then on the answer comes from there.
Service::Impl::Routed Service::Impl::add(const WriteRef& board, const std::vector<std::string>& args,
                                         const Request& request, Routing& r) {
  auto refuse = [&](int status, const char* why) {
    r.reply = text(status, why);
    return Routed::Now;
  };
  if (args.size() != 3 && args.size() != 4) return refuse(404, "ERROR unknown request");
  Entry e;
  e.name = stripSeparators(args[0]);
  if (e.name.empty()) return refuse(400, "ERROR empty name");
  // Measured after stripping, so it is the stored name that counts. A long name is refused and not
  // cut, because two names with the same beginning would become one entry; a long text is merely
  // cut.
  if (e.name.size() > kMaxFieldBytes) return refuse(400, "ERROR name too long");
  if (!validText(e.name)) return refuse(400, "ERROR name is not UTF-8 text");
  auto score = parseInt32(args[1]);
  auto seconds = parseInt32(args[2]);
  if (!score || !seconds) return refuse(400, "ERROR score and seconds must be 32-bit integers");
  e.score = *score;
  e.seconds = *seconds;
  const BoardRules& rules = board.rules;
  // A secret board allows one of the two numbers to be 0: score 0 with 5 seconds passes, 0 with 0
  // does not. Other boards allow any score, even a negative one, but need at least 1 second.
  if (rules.secret) {
    if (e.score < 0 || e.seconds < 0 || (e.score == 0 && e.seconds == 0))
      return refuse(400, "ERROR score and seconds must not be negative, nor both 0");
    if (e.score > rules.maxScore || e.seconds > rules.maxSeconds)
      return refuse(400, "ERROR score or seconds above this board's limit");
  } else if (e.seconds < 1) {
    return refuse(400, "ERROR seconds must be 1 or more");
  }
  if (args.size() == 4) e.text = stripSeparators(args[3]);
  if (!validText(e.text)) return refuse(400, "ERROR text is not UTF-8 text");
  e.text = cutUtf8(std::move(e.text), kMaxFieldBytes);
  e.dateMicros = clock();
  // Answered once committed, from the storage's writer: what the reply needs goes with it.
  auto answer = [this, target = std::string(request.target), client = std::string(request.clientAddress),
                 secret = r.secret, started = r.started,
                 done = std::move(*r.done)](PutResult result, std::exception_ptr error) {
    // Stands for an error and for any result not named below.
    Reply reply = text(500, "ERROR storage");
    if (error) {
      try {
        // Rethrown only to get at the message. Something other than a std::exception is not
        // logged, but still answered with the 500.
        std::rethrow_exception(error);
      } catch (const std::exception& x) {
        if (log) log(std::string("storage failure: ") + x.what());
      } catch (...) {}
    } else if (result == PutResult::Stored) {
      reply = text(200, "OK");
    } else if (result == PutResult::Full) {
      reply = text(507, "ERROR board full");
    } else if (result == PutResult::Banned) {
      reply = text(403, "ERROR name banned");
    }
    // Counted before the reply goes out, in the same order as in handle(). The values are copies,
    // as the request may be gone by now.
    record(target, client, secret, true, reply.status, started);
    done(std::move(reply));
  };
  // A full secret board refuses the entry, which the client sees as 507; other boards are told to
  // drop their last one.
  storage->putAsync(board.board, std::move(e), kMaxEntries, rules.secret ? WhenFull::Refuse : WhenFull::DropLast,
                    std::move(answer));
  // The answer may have been given already on another thread, so neither `done` nor the reply may
  // be touched after this.
  return Routed::Later;
}

// One name: an empty body when absent. On a secret board the index tells nothing of the others.
Reply Service::Impl::lookUp(std::string_view publicCode, const std::string& rawName, std::string_view client,
                            bool& secret) {
  std::optional<ReadRef> ref;
  if (allOf(publicCode, kPublicCodeLength, isLowerHex)) ref = storage->boardForRead(publicCode);
  if (!ref) return text(404, "ERROR unknown board");
  secret = ref->secret;
  if (ref->secret) {
    if (auto refused = tooManyGuesses(client)) return *refused;
  }
  std::string name = stripSeparators(rawName);
  std::optional<Found> found;
  // An empty or invalid name cannot be stored, so it is a miss without a query. The position is
  // asked for only on a board that is not secret.
  if (validText(name) && !name.empty()) found = storage->find(ref->board, name, !ref->secret);
  if (!found) {
    // A refused look-up returned earlier, so only names that were really looked for count as
    // failed guesses.
    if (ref->secret) guesses.failed(client, clock());
    return text(200, "");
  }
  return text(200, pipeLine(found->entry, found->position));
}

// The entries at positions first .. first+count-1 of the seconds order, their index their position.
Service::Impl::Routed Service::Impl::readPart(std::string_view publicCode, Format format,
                                              const std::vector<std::string>& range, Routing& r) {
  // route() calls this only with two arguments. A count of 0 is allowed and gives an empty list; a
  // first position past the end does too.
  auto first = parseInt32(range[0]);
  auto count = parseInt32(range[1]);
  if (!first || !count || *first < 0 || *count < 0 || static_cast<std::size_t>(*count) > kMaxEntries) {
    r.reply = text(400, "ERROR first and count must be whole numbers, count at most 10000");
    return Routed::Now;
  }
  return readRange(publicCode, format, static_cast<std::size_t>(*first), static_cast<std::size_t>(*count), r);
}

// A read reply, kept for the next readers until the board changes. The seconds order comes from
// the storage's copy in memory; the score order (rare) from the database.
Service::Impl::Routed Service::Impl::readRange(std::string_view publicCode, Format format, std::size_t first,
                                               std::size_t count, Routing& r) {
  bool atOnce = r.pace == Pace::AtOnce;
  std::optional<ReadRef> ref;
  if (allOf(publicCode, kPublicCodeLength, isLowerHex)) ref = storage->boardForRead(publicCode);
  if (!ref) return r.reply = text(404, "ERROR unknown board"), Routed::Now;
  if (ref->secret) return r.reply = text(403, "ERROR this board answers only pipe-get"), Routed::Now;
  // The version is not part of the key, so a reply for a new version takes the place of the old
  // one instead of lying beside it.
  detail::ReplyCache::Key key{ref->board, static_cast<int>(format), first, count};
  // Asked before the pace matters, so a kept reply of any size can go out from the event loop.
  auto body = replies.find(key, ref->version);
  if (!body) {
    std::vector<Entry> entries;
    if (orderOf(format) == Order::SecondsAscending) {
      if (atOnce) {
        // A reply of many entries is formatted where a wait holds up no other connection.
        if (count > kFormatAtOnceEntries) return Routed::NotHere;
        // Nothing here means that the entries are not in memory for this version; a worker then
        // runs the same request and may load them.
        auto kept = storage->keptEntriesBySeconds(ref->board, ref->version, first, count);
        if (!kept) return Routed::NotHere;
        entries = std::move(*kept);
      } else {
        entries = storage->entriesBySeconds(ref->board, ref->version, first, count);
      }
    } else {
      if (atOnce) return Routed::NotHere;
      entries = storage->entries(ref->board, orderOf(format));
      // The min keeps the erase inside the list when `first` is past its end. For the whole board,
      // 0 and SIZE_MAX, neither line removes anything.
      entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(first, entries.size())));
      if (entries.size() > count) entries.resize(count);
    }
    body =
        std::make_shared<const std::string>(isJson(format) ? formatJson(entries, first) : formatPipe(entries, first));
    // Kept under the version read at the start. If the board changed meanwhile, the next reader
    // asks with the newer version and misses this reply.
    replies.keep(key, ref->version, body);
  }
  r.reply = Reply{200, *body};
  if (isJson(format)) r.reply.contentType = "application/json";
  return Routed::Now;
}

// The routes outside /lb/: the time, the health of the storage, the counters.
Reply Service::Impl::status(std::string_view path) {
  if (path == "/time") return text(200, dateText(clock()));
  if (path == "/healthz") {
    // Caught here so that a failing database gives 503 and not the 500 of handle(). Whether the
    // board exists does not matter, only that the call returns.
    try {
      storage->boardForRead(std::string(kPublicCodeLength, '0'));  // any query that reaches the database
      return text(200, "OK");
    } catch (const std::exception&) {
      return text(503, "ERROR storage unreachable");
    }
  }
  Reply r{200, metrics.text(front, storage->boards(), replies.bytes(), storage->cachedBytes())};
  // Without a verifier the series is left out instead of showing 0.
  if (verification)
    r.body += "# TYPE tiltway_board_verifications_in_flight gauge\ntiltway_board_verifications_in_flight " +
              std::to_string(verification->inFlight()) + "\n";
  r.contentType = "text/plain; version=0.0.4; charset=utf-8";
  return r;
}

}  // namespace board
