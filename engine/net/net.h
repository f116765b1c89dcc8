#pragma once
// engine/net: the network as the game sees it. Host names resolve to IPv4 addresses; a UDP query
// sends one datagram and waits, up to a receive time limit, for one datagram back (the time
// server). Real sockets and a scripted twin share one interface, so tests and scripts decide what
// the network answers. A query can run on a worker thread while the frame loop goes on.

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

// Local date-time "DD/MM/YYYY HH:MM:SS" in the process's time zone -> milliseconds since 1970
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
  // The answer of the query under `name`, waiting for it if needed; nothing if none was started.
  std::optional<UdpReply> take(const std::string& name);

 private:
  UdpTransport* transport_;
  std::map<std::string, std::future<UdpReply>, std::less<>> running_;
};

}  // namespace tw
