#pragma once
// engine/net: the network as the game sees it. Host names resolve to IPv4 addresses; a UDP query
// sends one datagram and waits, up to a receive time limit, for one datagram back (the time
// server). Real sockets and a scripted twin share one interface, so tests and scripts decide what
// the network answers. A query can run on a worker thread while the frame loop goes on.
// HTTP GET requests are polled from the frame loop, so a routine waits on one without blocking a
// frame; the pieces of a request path are percent-escaped. A reply is read only when its status
// is 2xx and only up to a size limit: a server can neither flood the game nor pass a redirect
// or an error page off as its answer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tw {

using Bytes = std::vector<std::uint8_t>;

// An IPv4 address and a port, both in host byte order.
struct NetAddress {
  std::uint32_t ipv4 = 0;
  std::uint16_t port = 0;
  bool operator==(const NetAddress&) const = default;
  std::string text() const;  // "127.0.0.1:123"
  // A dotted IPv4 address ("127.0.0.1"); nothing for anything else.
  static std::optional<NetAddress> fromDotted(std::string_view dotted, std::uint16_t port);
};

// One UDP query: where it goes, what it sends and how long it waits for the answer.
struct UdpRequest {
  std::string host;  // a host name or a dotted address; resolved at each query
  std::uint16_t port = 0;
  Bytes payload;
  std::chrono::milliseconds receiveLimit{3000};
};

// What came back. On failure `error` says why (resolution, socket, time limit) and `payload`
// is empty; on success `from` is where the datagram came from, for the caller to check.
struct UdpReply {
  std::string error;
  Bytes sent;         // the request's payload, as it was sent
  NetAddress server;  // the address the request went to (first of the resolution)
  NetAddress from;
  Bytes payload;
  bool ok() const { return error.empty(); }
};

// The transport under the queries: real sockets or a scripted twin. Both calls may run on a
// worker thread.
class UdpTransport {
 public:
  virtual ~UdpTransport() = default;
  // The IPv4 addresses of a host name in the resolver's order (a dotted address is itself);
  // empty with `error` set when it does not resolve.
  virtual std::vector<NetAddress> resolve(const std::string& host, std::string& error) = 0;
  // Sends `payload` to `to` and receives one datagram within `receiveLimit`.
  virtual UdpReply exchange(const NetAddress& to, std::span<const std::uint8_t> payload,
                            std::chrono::milliseconds receiveLimit) = 0;
  // Resolves, takes the first address, exchanges.
  UdpReply query(const UdpRequest& request);
};

// POSIX sockets: getaddrinfo, and one IPv4 UDP socket per exchange, connected to the server
// (so the kernel already drops datagrams from anyone else) and closed whatever happens.
class SocketUdp : public UdpTransport {
 public:
  std::vector<NetAddress> resolve(const std::string& host, std::string& error) override;
  UdpReply exchange(const NetAddress& to, std::span<const std::uint8_t> payload,
                    std::chrono::milliseconds receiveLimit) override;
};

// The scripted twin: host names it was told about, and a responder that answers each request
// at once (no answer is a time-out, without waiting). Thread-safe.
class ScriptedUdp : public UdpTransport {
 public:
  struct Datagram {
    NetAddress from;
    Bytes payload;
  };
  // Answers a request sent to `to`; nothing means no reply arrives.
  using Responder = std::function<std::optional<Datagram>(const NetAddress& to, std::span<const std::uint8_t> payload)>;

  void addHost(std::string host, NetAddress address);
  void setResponder(Responder responder);
  // A time server at every address: it answers any SNTP request with a well-formed server reply
  // (stratum 2) for the instant `unixMillis` (milliseconds since 1 January 1970 UTC), its
  // originate timestamp echoing the request's transmit timestamp. Every host name resolves.
  void answerTime(std::int64_t unixMillis);
  // No host name resolves: as with no network at all.
  void answerNothing();
  int requestsSeen() const;

  std::vector<NetAddress> resolve(const std::string& host, std::string& error) override;
  UdpReply exchange(const NetAddress& to, std::span<const std::uint8_t> payload,
                    std::chrono::milliseconds receiveLimit) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, NetAddress, std::less<>> hosts_;
  bool anyHost_ = false;
  Responder responder_;
  int requests_ = 0;
};

// A well-formed SNTP server reply (48 bytes, mode 4, the given stratum) to `request`, for the
// instant `unixMillis`. The scripted time server sends it; tests bend it into bad replies.
Bytes sntpServerReply(std::span<const std::uint8_t> request, std::int64_t unixMillis, int stratum = 2);

// Local date-time "DD/MM/YYYY HH:MM:SS" (or "H:MM:SS") in the process's time zone -> milliseconds since 1970
// UTC; nothing for a text of another form.
std::optional<std::int64_t> unixMillisFromLocalText(std::string_view text);

// The queries of a running game, an engine service (engine.service<UdpQueries>()). It answers
// through the transport in use, and keeps named queries running on worker threads until their
// owner takes the answer, so a screen can go on drawing while one waits.
class UdpQueries {
 public:
  explicit UdpQueries(UdpTransport& transport) : transport_(&transport) {}
  ~UdpQueries();  // waits for queries still running
  UdpQueries(const UdpQueries&) = delete;

  void setTransport(UdpTransport& transport) { transport_ = &transport; }
  UdpTransport& transport() const { return *transport_; }

  UdpReply run(const UdpRequest& request) { return transport_->query(request); }
  // Starts `request` on a worker thread under `name` (a query already under it is replaced).
  void startInBackground(const std::string& name, UdpRequest request);
  bool started(const std::string& name) const;
  bool finished(const std::string& name) const;  // started and its answer is in
  bool anyRunning() const;                       // some started query has no answer yet
  // The answer of the query under `name`, waiting for it if needed; nothing if none was started.
  std::optional<UdpReply> take(const std::string& name);

 private:
  UdpTransport* transport_;
  std::map<std::string, std::future<UdpReply>, std::less<>> running_;
};

// ---------------------------------------------------------------------------------------------
// HTTP GET

// One request, shared by the client and whoever waits on it. Its fields settle once, when it
// finishes: by a 2xx reply, by an error (a reply of any other status, a reply past the size
// limit, a transfer error) or by the time limit.
class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  bool failed() const { return done_ && !error_.empty(); }
  // Why it failed: the transfer's error ("Couldn't connect to server", "Timeout was reached"),
  // the status of a reply that is not 2xx ("HTTP 302", "HTTP 404") or a reply past the limit
  // ("the reply is larger than 1048576 bytes"), cleaned of control characters. Empty after a
  // good reply.
  const std::string& error() const { return error_; }
  const std::string& text() const { return text_; }  // the body of a 2xx reply; empty otherwise
  long status() const { return status_; }            // 0 when no reply came
  std::size_t replyLimit() const { return replyLimit_; }
  // It failed before any of it could reach a server (no such host, nobody listening, a bad
  // address): certainly not carried out there. Any other failure may or may not have been.
  bool neverSent() const { return neverSent_; }
  // The reply's Date header as the server wrote it (empty when it sent none): its clock.
  const std::string& date() const { return date_; }

 private:
  friend class HttpClient;
  std::string url_;
  std::size_t replyLimit_ = 0;
  bool done_ = false;
  std::string error_;
  std::string text_;
  std::string date_;
  long status_ = 0;
  bool neverSent_ = false;
};
using HttpRequestPtr = std::shared_ptr<const HttpRequest>;

inline constexpr std::size_t kDefaultHttpReplyLimit = 1 << 20;

struct HttpOptions {
  // A request that has not finished after this long ends with an error.
  std::chrono::milliseconds timeLimit{20000};
  // Every frame waits until the requests sent so far have finished (headless runs: a reply
  // always arrives on the frame after its request, whatever the machine's speed).
  bool settleEachFrame = false;
  // A reply body longer than this many bytes fails the request, as a transfer error would.
  std::size_t replyLimit = kDefaultHttpReplyLimit;
  // https: the certificates (a PEM file) that the client trusts instead of the system's store;
  // empty: the system's store. Certificates and host names are always checked.
  std::string caFile = {};
};

// Sends GET (and upload POST) requests over libcurl's multi interface and moves them on once per frame, at the
// start of the frame (an engine System). Only http and https addresses are fetched; redirects
// are not followed. Provided as an engine service: engine.service<HttpClient>().
class HttpClient : public System {
 public:
  explicit HttpClient(HttpOptions options = {});
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; it runs while frames go on. A bad address fails at the next poll. The
  // reply may be up to `replyLimit` bytes long (0: the options' limit).
  HttpRequestPtr get(std::string url, std::size_t replyLimit = 0) {
    return get(std::move(url), replyLimit, options_.timeLimit);
  }
  // The same with a time limit of its own.
  HttpRequestPtr get(std::string url, std::size_t replyLimit, std::chrono::milliseconds timeLimit);
  // A POST of `body` as plain text (an upload; a browser sends it without asking the server first),
  // with the same limits and the same reading of the reply.
  HttpRequestPtr post(std::string url, std::string body, std::size_t replyLimit = 0) {
    return post(std::move(url), std::move(body), replyLimit, options_.timeLimit);
  }
  // The same with a time limit of its own (an upload the server works on before it answers).
  HttpRequestPtr post(std::string url, std::string body, std::size_t replyLimit, std::chrono::milliseconds timeLimit) {
    return start(std::move(url), std::move(body), replyLimit, timeLimit);
  }
  // A request kept under a name until someone takes it, so that one screen can start what a
  // later one reads (a request already kept under it is dropped).
  void keep(const std::string& name, HttpRequestPtr request) { kept_[name] = std::move(request); }
  HttpRequestPtr take(const std::string& name);  // null when none is kept under it
  bool keptUnfinished() const;                   // some kept request has not finished yet
  // Moves every open request on; finished ones settle. The frame loop calls it.
  void poll();
  // Waits up to `limit` for any open request to move, then polls (tests and tools).
  void pollFor(std::chrono::milliseconds limit);
  // Whether pollFor waits at all: a browser page moves requests on only between frames.
  static bool canWaitInFrame();
  std::size_t openCount() const;
  const HttpOptions& options() const { return options_; }
  void setTimeLimit(std::chrono::milliseconds limit) { options_.timeLimit = limit; }
  void setReplyLimit(std::size_t bytes) { options_.replyLimit = bytes; }
  void setSettleEachFrame(bool on) { options_.settleEachFrame = on; }

  void onInput(Engine&) override;

 private:
  struct Impl;
  HttpRequestPtr start(std::string url, std::optional<std::string> body, std::size_t replyLimit,
                       std::chrono::milliseconds timeLimit);
  // A reply of a status other than 2xx fails and leaves no text.
  static void settle(HttpRequest& r, std::string error, std::string text, long status, bool neverSent = false,
                     std::string date = {});
  // The value of a header line "Date: ..." (any case), at most 64 characters; nothing for
  // another header.
  static std::optional<std::string> dateHeaderValue(std::string_view line);
  HttpOptions options_;
  std::map<std::string, HttpRequestPtr, std::less<>> kept_;
  std::unique_ptr<Impl> impl_;
};

// A routine waits on a request with `co_await untilFinished(request);`.
inline WaitUntil untilFinished(HttpRequestPtr request) {
  return WaitUntil{[r = std::move(request)] { return !r || r->isDone(); }};
}

// The time limit of the build: the setting "httpTimeLimitSeconds" (20 when absent or not a
// positive number).
std::chrono::milliseconds httpTimeLimit(const BuildConfig& config);

// The client's options from the build settings: "httpTimeLimitSeconds", "httpReplyLimitBytes"
// and "httpCAFile" (the web build's browser keeps its own certificates).
HttpOptions httpOptions(const BuildConfig& config, bool settleEachFrame);

// A reply size limit of the build: the setting `key` in bytes (BuildConfig::bytes).
// "httpReplyLimitBytes" is the client's own.
std::size_t httpReplyLimit(const BuildConfig& config, std::string_view key = "httpReplyLimitBytes",
                           std::size_t fallback = kDefaultHttpReplyLimit);

// The error of a reply past its limit.
std::string replyTooLargeError(std::size_t limit);

// A time as HTTP servers write it, in UTC -> milliseconds since 1 January 1970. The Date header's
// form ("Sat, 02 Jan 2027 18:53:38 GMT", RFC 9110's IMF-fixdate) and the ISO 8601 form
// ("2027-01-02T18:53:38Z", also with a fraction of a second: ".250Z"), nothing around them but
// blanks; every field in its range (31 February is no date). Nothing for anything else.
std::optional<std::int64_t> unixMillisFromHttpDate(std::string_view text);
std::optional<std::int64_t> unixMillisFromIsoUtc(std::string_view text);

// Percent-escapes one piece of a request path (UTF-8 bytes as %XX): everything but letters,
// digits, '-', '_' and '~' is escaped, so no value can add or climb a path segment.
std::string escapePathPiece(std::string_view piece);

}  // namespace tw
