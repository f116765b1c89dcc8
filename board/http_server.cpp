// HTTP front of the service: one epoll loop owns every connection (accept, read, parse, write,
// deadlines, limits). Reads kept in memory are answered on the loop, adds handed from it to the
// storage's writer (their replies come back once committed); a pool of workers answers the rest
// through Service::handle in the order it arrived. A connection has at most one request in hand at
// a time, so every client waits in one queue with the others, and a connection that is idle, or
// sends its head one byte at a time, costs a socket and never a worker.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/board.h"
#include "board/detail/http_message.h"

namespace board {

std::optional<ListenAddress> parseListenAddress(std::string_view text) {
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
  int p = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    p = p * 10 + (c - '0');
  }
  if (p > 65535) return std::nullopt;
  return ListenAddress{std::string(host), p};
}

namespace {

using SteadyClock = std::chrono::steady_clock;
using detail::ParseStatus;

// Connections refused at accept linger this many at most (to let their refusal reach the client);
// beyond that a refused connection is closed straight after its reply is sent.
constexpr std::size_t kMaxLingering = 256;
// Input kept per connection beyond the head being read (pipelined requests wait in the kernel).
constexpr std::size_t kReadAheadBytes = 64 * 1024;
constexpr std::size_t kKeepCapacityBytes = 64 * 1024;

enum class Phase {
  Head,      // reading a request head, on the header clock
  Body,      // reading an upload's body, on the body clock
  Idle,      // kept alive between requests, on the idle clock
  Handling,  // a request is with the workers
  Writing,   // a reply waits for the client to take it, on the header clock
  Closing,   // the last reply sent, write side shut; reading what the client still sends
};

struct Conn;

// Connections waiting on one kind of deadline. Every deadline of one list is "when it joined plus the
// same duration", so appending keeps the list in deadline order and expiry looks at the head only.
struct TimerList {
  Conn* head = nullptr;
  Conn* tail = nullptr;
};

struct Conn {
  int fd = -1;
  std::uint64_t id = 0;
  std::string peer;     // the address the socket comes from: what the connection limits count
  bool counted = true;  // false for a connection refused at accept
  Phase phase = Phase::Head;
  std::string in;
  detail::RequestHead upload;  // the head of the upload whose body is being read
  std::string out;
  std::size_t outSent = 0;
  bool closeAfterReply = false;
  bool peerShut = false;  // the client will send no more
  // The socket had nothing more to read when last read, and no event has said otherwise since
  // (epoll is edge-triggered: bytes that arrive later bring an event of their own).
  bool drained = false;
  TimerList* timers = nullptr;
  Conn* prev = nullptr;
  Conn* next = nullptr;
  SteadyClock::time_point deadline;
};

void unlink(Conn* c) {
  if (!c->timers) return;
  TimerList& l = *c->timers;
  (c->prev ? c->prev->next : l.head) = c->next;
  (c->next ? c->next->prev : l.tail) = c->prev;
  c->prev = c->next = nullptr;
  c->timers = nullptr;
}

void append(TimerList& l, Conn* c, SteadyClock::time_point deadline) {
  unlink(c);
  c->deadline = deadline;
  c->timers = &l;
  c->prev = l.tail;
  (l.tail ? l.tail->next : l.head) = c;
  l.tail = c;
}

// The peer's address as text; an IPv4 address reached over an IPv6 socket as plain IPv4.
std::string addressText(const sockaddr_storage& a) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, buf, sizeof buf);
  } else if (a.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&in6))
      inet_ntop(AF_INET, &in6.s6_addr[12], buf, sizeof buf);
    else
      inet_ntop(AF_INET6, &in6, buf, sizeof buf);
  }
  return buf;
}

// The Date header of this second, made once per second per thread.
std::string_view currentHttpDate() {
  thread_local std::time_t made = -1;
  thread_local std::string text;
  std::time_t now = std::time(nullptr);
  if (now != made) {
    made = now;
    text = detail::httpDate(now);
  }
  return text;
}

// Raises the soft limit of open files to the hard one: each connection is a file.
void raiseFileLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

}  // namespace

struct HttpServer::Impl {
  Service& service;
  HttpOptions options;
  int listenFd = -1;
  int epollFd = -1;
  int wakeFd = -1;
  int reserveFd = -1;  // given up to accept and refuse one connection when files run out
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};
  std::thread thread;

  // Loop thread only.
  std::unordered_map<int, std::unique_ptr<Conn>> conns;
  std::vector<std::unique_ptr<Conn>> closed;
  std::unordered_map<std::string, std::size_t> perAddress;
  std::size_t counted = 0;
  std::size_t lingering = 0;
  std::uint64_t nextId = 1;
  TimerList headTimers, idleTimers, bodyTimers;

  // Work for the pool, in arrival order.
  struct Job {
    int fd;
    std::uint64_t id;
    std::string target;
    std::string client;
    std::string forwardedFor;
    std::string method;
    std::string body;
    bool close;
  };
  struct Done {
    int fd;
    std::uint64_t id;
    std::string wire;
    bool close;
  };
  std::mutex jobsMutex;
  std::condition_variable jobsReady;
  std::deque<Job> jobs;
  bool workersStop = false;
  std::vector<std::thread> workers;
  std::mutex doneMutex;
  std::vector<Done> done;
  // Replies made on the loop itself (answered at once), sent once the event at hand is through.
  std::vector<Done> readyHere;
  std::thread::id loopThread;
  // Replies still to come (an add waits for its commit on the storage's writer, which may outlast
  // the loop): the server is not gone before the last of them has been made.
  std::mutex outMutex;
  std::condition_variable outChanged;
  int repliesOut = 0;
  struct ReplyOut {
    Impl& impl;
    explicit ReplyOut(Impl& i) : impl(i) {
      std::lock_guard lock(impl.outMutex);
      ++impl.repliesOut;
    }
    ~ReplyOut() {
      std::lock_guard lock(impl.outMutex);
      --impl.repliesOut;
      impl.outChanged.notify_all();
    }
  };

  Impl(Service& s, HttpOptions o) : service(s), options(std::move(o)) {}
  ~Impl() {
    if (listenFd >= 0) close(listenFd);
  }

  void log(const std::string& line) const {
    if (options.log) options.log(line);
  }

  void serve();
  void acceptAll();
  void refuseAtAccept(int fd, std::string peer, int status, const char* body);
  Conn* adopt(int fd, std::string peer, bool countIt);
  std::string refusal(int status, const char* body) const;
  void onEvent(Conn* c, std::uint32_t events);
  void processInput(Conn* c);
  bool readAvailable(Conn* c);  // false: the connection is gone
  void dispatch(Conn* c, detail::RequestHead&& head);
  void readBody(Conn* c);
  void queue(Conn* c, detail::RequestHead&& head, std::string body);
  void sendReply(Conn* c, std::string&& wire, bool close);
  void sendError(Conn* c, int status, std::string body);
  void flush(Conn* c);
  void afterReply(Conn* c);
  void beginClosing(Conn* c);
  void closeConn(Conn* c);
  void expire();
  void collectDone();
  void sendReady(std::vector<Done>& ready);
  void sendReadyHere();
  Service::ReplyFn replyTo(int fd, std::uint64_t id, bool close);
  int waitMillis() const;
  void workerLoop();
};

HttpServer::HttpServer(Service& service, HttpOptions options)
    : impl_(std::make_unique<Impl>(service, std::move(options))) {
  if (impl_->options.workerThreads < 1) impl_->options.workerThreads = 1;
}

HttpServer::HttpServer(Service& service, int workerThreads)
    : HttpServer(service, [workerThreads] {
        HttpOptions o;
        o.workerThreads = workerThreads;
        return o;
      }()) {}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const ListenAddress& address) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string port = std::to_string(address.port);
  std::string failure = "cannot listen on " + address.host + ":" + port;
  if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) throw Error(failure);
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Only SO_REUSEADDR, never SO_REUSEPORT: a second server on a port in use must fail
    // instead of sharing its connections.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) throw Error(failure);
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  int boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
  if (impl_->listenFd >= 0) close(impl_->listenFd);
  impl_->listenFd = fd;
  return boundPort;
}

void HttpServer::run() {
  if (impl_->listenFd < 0) throw Error("the server is not bound to an address");
  impl_->serve();
}

void HttpServer::start() {
  if (impl_->listenFd < 0) throw Error("the server is not bound to an address");
  impl_->stopping = false;
  impl_->thread = std::thread([this] { impl_->serve(); });
  // Accepting starts at once: the listening socket is open since bind(), and connections that
  // arrive before the loop runs wait in its backlog.
}

void HttpServer::stop() {
  impl_->stopping = true;
  if (impl_->wakeFd >= 0) {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(impl_->wakeFd, &one, sizeof one);
  }
  if (impl_->thread.joinable()) impl_->thread.join();
}

// ---- the loop -----------------------------------------------------------------------------------

void HttpServer::Impl::serve() {
  raiseFileLimit();
  epollFd = epoll_create1(EPOLL_CLOEXEC);
  int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  reserveFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (epollFd < 0 || wake < 0) {
    if (epollFd >= 0) close(epollFd);
    if (wake >= 0) close(wake);
    throw Error("cannot start the server's event loop");
  }
  wakeFd = wake;
  epoll_event ev{};
  ev.events = EPOLLIN;  // level-triggered: accept a bounded batch per turn
  ev.data.ptr = nullptr;
  epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev);
  epoll_event wev{};
  wev.events = EPOLLIN;
  wev.data.ptr = &wakeFd;
  epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &wev);

  workersStop = false;
  loopThread = std::this_thread::get_id();
  for (int i = 0; i < options.workerThreads; ++i) workers.emplace_back([this] { workerLoop(); });
  running = true;

  std::vector<epoll_event> events(512);
  while (!stopping) {
    int n = epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), waitMillis());
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      void* tag = events[static_cast<std::size_t>(i)].data.ptr;
      if (tag == nullptr) {
        acceptAll();
      } else if (tag == &wakeFd) {
        std::uint64_t count;
        [[maybe_unused]] auto r = read(wakeFd, &count, sizeof count);
      } else {
        onEvent(static_cast<Conn*>(tag), events[static_cast<std::size_t>(i)].events);
        sendReadyHere();
      }
    }
    collectDone();
    expire();
    closed.clear();
  }

  {
    std::lock_guard lock(jobsMutex);
    workersStop = true;
    jobs.clear();
  }
  jobsReady.notify_all();
  for (auto& w : workers) w.join();
  workers.clear();
  {
    std::unique_lock lock(outMutex);
    outChanged.wait(lock, [this] { return repliesOut == 0; });
  }
  done.clear();
  readyHere.clear();
  while (!conns.empty()) closeConn(conns.begin()->second.get());
  closed.clear();
  close(epollFd);
  close(wakeFd);
  if (reserveFd >= 0) close(reserveFd);
  epollFd = wakeFd = reserveFd = -1;
  running = false;
}

int HttpServer::Impl::waitMillis() const {
  auto now = SteadyClock::now();
  auto soonest = now + std::chrono::seconds(1);
  for (const TimerList* l : {&headTimers, &idleTimers, &bodyTimers}) {
    if (l->head && l->head->deadline < soonest) soonest = l->head->deadline;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count() + 1;
  return static_cast<int>(std::max<std::int64_t>(0, ms));
}

void HttpServer::Impl::acceptAll() {
  for (int batch = 0; batch < 64; ++batch) {
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if ((errno == EMFILE || errno == ENFILE) && reserveFd >= 0) {
        // Out of files: free the spare one to take the connection off the backlog and refuse it.
        close(reserveFd);
        reserveFd = -1;
        int spare = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (spare >= 0) {
          std::string wire = refusal(503, "ERROR the server is full, try again later");
          [[maybe_unused]] auto sent = send(spare, wire.data(), wire.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
          close(spare);
        }
        reserveFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ++service.frontCounters().refusedFull;
        log("http: out of open files, a connection refused");
      }
      return;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::string peer = addressText(from);
    if (options.maxConnections > 0 && counted >= options.maxConnections) {
      refuseAtAccept(fd, std::move(peer), 503, "ERROR too many connections, try again later");
      continue;
    }
    if (options.maxConnectionsPerAddress > 0 && perAddress[peer] >= options.maxConnectionsPerAddress) {
      refuseAtAccept(fd, std::move(peer), 429, "ERROR too many connections from one address");
      continue;
    }
    Conn* c = adopt(fd, std::move(peer), true);
    // A new connection is there to send a request: it is on the header clock at once.
    append(headTimers, c, SteadyClock::now() + std::chrono::milliseconds(options.headerTimeoutMs));
  }
}

Conn* HttpServer::Impl::adopt(int fd, std::string peer, bool countIt) {
  auto conn = std::make_unique<Conn>();
  Conn* c = conn.get();
  c->fd = fd;
  c->id = nextId++;
  c->peer = std::move(peer);
  c->counted = countIt;
  if (countIt) {
    ++perAddress[c->peer];
    ++counted;
    ++service.frontCounters().openConnections;
    ++service.frontCounters().acceptedTotal;
  } else {
    ++lingering;
  }
  conns.emplace(fd, std::move(conn));
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  ev.data.ptr = c;
  epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
  return c;
}

std::string HttpServer::Impl::refusal(int status, const char* body) const {
  std::string wire;
  detail::appendReply(wire, Reply{status, body}, {currentHttpDate(), options.corsOrigin, true, 5});
  return wire;
}

void HttpServer::Impl::refuseAtAccept(int fd, std::string peer, int status, const char* body) {
  ++(status == 503 ? service.frontCounters().refusedFull : service.frontCounters().refusedPerAddress);
  log("http: " + std::string(status == 503 ? "connection limit reached" : "connection limit of one address reached") +
      ", refused " + peer);
  if (lingering >= kMaxLingering) {
    std::string wire = refusal(status, body);
    [[maybe_unused]] auto sent = send(fd, wire.data(), wire.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
    return;
  }
  sendReply(adopt(fd, std::move(peer), false), refusal(status, body), true);
}

void HttpServer::Impl::onEvent(Conn* c, std::uint32_t events) {
  if (c->fd < 0) return;  // closed earlier in this batch
  if (events & (EPOLLERR | EPOLLHUP)) {
    closeConn(c);
    return;
  }
  if (events & EPOLLRDHUP) c->peerShut = true;
  if (events & (EPOLLIN | EPOLLRDHUP)) c->drained = false;
  if ((events & EPOLLOUT) && c->phase == Phase::Writing) {
    flush(c);
    return;  // flush goes on to the next request; c may be gone
  }
  if (!(events & (EPOLLIN | EPOLLRDHUP))) return;
  switch (c->phase) {
    case Phase::Head:
    case Phase::Idle:
      processInput(c);
      break;
    case Phase::Body:
      readBody(c);
      break;
    case Phase::Closing: {
      char sink[4096];
      while (true) {
        ssize_t n = recv(c->fd, sink, sizeof sink, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EAGAIN) return;
        closeConn(c);
        return;
      }
    }
    case Phase::Handling:
    case Phase::Writing:
      break;  // read once the reply is out: a connection has one request in hand at a time
  }
}

bool HttpServer::Impl::readAvailable(Conn* c) {
  char buf[16384];
  const std::size_t wanted = c->phase == Phase::Body ? c->upload.contentLength : options.maxHeadBytes;
  while (!c->drained && c->in.size() < wanted + kReadAheadBytes) {
    ssize_t n = recv(c->fd, buf, sizeof buf, 0);
    if (n > 0) {
      c->in.append(buf, static_cast<std::size_t>(n));
      // Less than asked for: that was all there was (a read more would only say so).
      if (static_cast<std::size_t>(n) < sizeof buf) c->drained = true;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      c->drained = true;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    c->peerShut = true;  // end of stream (or an error): what is buffered is all there will be
    return true;
  }
  return true;
}

void HttpServer::Impl::processInput(Conn* c) {
  bool readTried = false;
  while (true) {
    auto parsed = detail::parseRequestHead(c->in, options.maxHeadBytes);
    if (parsed.status == ParseStatus::Done) {
      c->in.erase(0, parsed.consumed);
      dispatch(c, std::move(parsed.head));
      return;
    }
    if (parsed.status == ParseStatus::Bad) {
      const char* why = parsed.errorStatus == 431   ? "ERROR request head too large"
                        : parsed.errorStatus == 505 ? "ERROR only HTTP/1.0 and HTTP/1.1"
                                                    : "ERROR malformed request";
      sendError(c, parsed.errorStatus, why);
      return;
    }
    if (readTried) break;
    readAvailable(c);
    readTried = true;
  }
  if (c->peerShut) {  // the client left without finishing a request
    closeConn(c);
    return;
  }
  auto now = SteadyClock::now();
  if (c->in.empty()) {
    if (c->phase != Phase::Idle) {
      c->phase = Phase::Idle;
      append(idleTimers, c, now + std::chrono::milliseconds(options.idleTimeoutMs));
    }
    if (c->in.capacity() > kKeepCapacityBytes) std::string().swap(c->in);
  } else if (c->phase != Phase::Head) {
    // The first bytes of a head start the header clock; more bytes never restart it.
    c->phase = Phase::Head;
    append(headTimers, c, now + std::chrono::milliseconds(options.headerTimeoutMs));
  }
}

// Only an upload of runs to a verified board is a POST: its body is read here, within the size
// limit (refused from its Content-Length before a byte of it is read) and the body clock.
bool isUpload(std::string_view target) {
  target = target.substr(0, target.find_first_of("?#"));
  if (target.ends_with('/')) target.remove_suffix(1);
  return target.starts_with("/lb/") && target.ends_with("/add-verified");
}

void HttpServer::Impl::dispatch(Conn* c, detail::RequestHead&& head) {
  if (head.method == "POST" && isUpload(head.target)) {
    if (head.chunked) {
      sendError(c, 411, "ERROR an upload needs its Content-Length");
      return;
    }
    if (head.contentLength > options.maxBodyBytes) {
      sendError(c, 413, "ERROR the upload is larger than " + std::to_string(options.maxBodyBytes) + " bytes");
      return;
    }
    c->upload = std::move(head);
    c->phase = Phase::Body;
    append(bodyTimers, c, SteadyClock::now() + std::chrono::milliseconds(options.bodyTimeoutMs));
    readBody(c);
    return;
  }
  if (head.method != "GET") {
    // Closed after the refusal: a client that pipelines other methods gets one answer, not an
    // answer each from the loop itself.
    sendError(c, 405, "ERROR only GET (and POST for add-verified)");
    return;
  }
  if (head.hasBody) {  // a GET has no body here; not reading it means the connection cannot go on
    sendError(c, 413, "ERROR a request has no body");
    return;
  }
  queue(c, std::move(head), {});
}

void HttpServer::Impl::readBody(Conn* c) {
  const std::size_t wanted = c->upload.contentLength;
  if (c->in.size() < wanted) readAvailable(c);
  if (c->in.size() >= wanted) {
    std::string body = c->in.substr(0, wanted);
    c->in.erase(0, wanted);
    queue(c, std::move(c->upload), std::move(body));
    return;
  }
  if (c->peerShut) closeConn(c);  // the client left before its upload was whole
}

void HttpServer::Impl::queue(Conn* c, detail::RequestHead&& head, std::string body) {
  bool close = !head.keepAlive || c->peerShut;
  unlink(c);
  c->phase = Phase::Handling;
  // What needs no wait on the database is answered here, without a trip through the workers:
  // reads kept in memory, and adds, which wait for their commit on the storage's writer.
  if (service.handle(Request{head.target, c->peer, head.forwardedFor, head.method, body}, replyTo(c->fd, c->id, close),
                     Service::Pace::AtOnce))
    return;
  {
    std::lock_guard lock(jobsMutex);
    jobs.push_back(Job{c->fd, c->id, std::move(head.target), c->peer, std::move(head.forwardedFor),
                       std::move(head.method), std::move(body), close});
  }
  jobsReady.notify_one();
}

// The reply's way back to its connection: at once when made on the loop, else through the queue
// that wakes the loop.
Service::ReplyFn HttpServer::Impl::replyTo(int fd, std::uint64_t id, bool close) {
  return [this, fd, id, close, out = std::make_shared<ReplyOut>(*this)](Reply reply) {
    std::string wire;
    detail::appendReply(wire, reply, {currentHttpDate(), options.corsOrigin, close});
    if (std::this_thread::get_id() == loopThread) {
      readyHere.push_back(Done{fd, id, std::move(wire), close});
      return;
    }
    bool wasEmpty;
    {
      std::lock_guard lock(doneMutex);
      wasEmpty = done.empty();
      done.push_back(Done{fd, id, std::move(wire), close});
    }
    if (wasEmpty) {
      std::uint64_t one = 1;
      [[maybe_unused]] auto n = write(wakeFd, &one, sizeof one);
    }
  };
}

void HttpServer::Impl::sendError(Conn* c, int status, std::string body) {
  std::string wire;
  detail::appendReply(wire, Reply{status, std::move(body)}, {currentHttpDate(), options.corsOrigin, true});
  sendReply(c, std::move(wire), true);
}

void HttpServer::Impl::sendReply(Conn* c, std::string&& wire, bool close) {
  c->out = std::move(wire);
  c->outSent = 0;
  c->closeAfterReply = close;
  unlink(c);
  c->phase = Phase::Writing;
  append(headTimers, c, SteadyClock::now() + std::chrono::milliseconds(options.headerTimeoutMs));
  flush(c);
}

void HttpServer::Impl::flush(Conn* c) {
  bool progressed = false;
  while (c->outSent < c->out.size()) {
    ssize_t n = send(c->fd, c->out.data() + c->outSent, c->out.size() - c->outSent, MSG_NOSIGNAL);
    if (n > 0) {
      c->outSent += static_cast<std::size_t>(n);
      progressed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A client that takes its reply slowly has the header time for each piece.
      if (progressed) append(headTimers, c, SteadyClock::now() + std::chrono::milliseconds(options.headerTimeoutMs));
      return;
    }
    closeConn(c);
    return;
  }
  afterReply(c);
}

void HttpServer::Impl::afterReply(Conn* c) {
  if (c->out.capacity() > kKeepCapacityBytes)
    std::string().swap(c->out);
  else
    c->out.clear();
  c->outSent = 0;
  if (c->closeAfterReply || c->peerShut) {
    beginClosing(c);
    return;
  }
  c->phase = Phase::Idle;  // so that buffered bytes of a next request start its header clock
  unlink(c);
  append(idleTimers, c, SteadyClock::now() + std::chrono::milliseconds(options.idleTimeoutMs));
  processInput(c);
}

void HttpServer::Impl::beginClosing(Conn* c) {
  // Shut the write side and read until the client closes, so that its unread bytes never turn
  // the close into a reset that could drop the reply before the client reads it.
  shutdown(c->fd, SHUT_WR);
  c->phase = Phase::Closing;
  append(headTimers, c, SteadyClock::now() + std::chrono::milliseconds(std::min(options.headerTimeoutMs, 2000)));
  onEvent(c, EPOLLIN);
}

void HttpServer::Impl::closeConn(Conn* c) {
  unlink(c);
  epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
  close(c->fd);
  c->phase = Phase::Closing;
  if (c->counted) {
    --counted;
    --service.frontCounters().openConnections;
    auto it = perAddress.find(c->peer);
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  } else {
    --lingering;
  }
  // Freed after the current batch of events, which may still name it.
  auto it = conns.find(c->fd);
  c->fd = -1;
  closed.push_back(std::move(it->second));
  conns.erase(it);
}

void HttpServer::Impl::expire() {
  auto now = SteadyClock::now();
  while (idleTimers.head && idleTimers.head->deadline <= now) closeConn(idleTimers.head);
  while (bodyTimers.head && bodyTimers.head->deadline <= now) {
    log("http: upload too slow, closed " + bodyTimers.head->peer);
    sendError(bodyTimers.head, 408, "ERROR the upload took too long");
  }
  while (headTimers.head && headTimers.head->deadline <= now) {
    Conn* c = headTimers.head;
    if (c->phase == Phase::Head) {
      ++service.frontCounters().slowHeads;
      log("http: request head too slow, closed " + c->peer);
      sendError(c, 408, "ERROR request head too slow");  // then closes, or waits its turn again
    } else {
      closeConn(c);
    }
  }
}

void HttpServer::Impl::collectDone() {
  std::vector<Done> ready;
  {
    std::lock_guard lock(doneMutex);
    ready.swap(done);
  }
  sendReady(ready);
  sendReadyHere();
}

void HttpServer::Impl::sendReady(std::vector<Done>& ready) {
  for (auto& d : ready) {
    auto it = conns.find(d.fd);
    if (it == conns.end() || it->second->id != d.id) continue;  // the client has gone meanwhile
    sendReply(it->second.get(), std::move(d.wire), d.close);
  }
}

// Sending a reply reads the connection's next request, which may be answered here again: in
// turns, not by recursion, however many requests a client sent at once.
void HttpServer::Impl::sendReadyHere() {
  while (!readyHere.empty()) {
    std::vector<Done> ready;
    ready.swap(readyHere);
    sendReady(ready);
  }
}

void HttpServer::Impl::workerLoop() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(jobsMutex);
      jobsReady.wait(lock, [this] { return workersStop || !jobs.empty(); });
      if (workersStop) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    // An add leaves the worker at once and is answered from the storage's writer.
    service.handle(Request{job.target, job.client, job.forwardedFor, job.method, job.body},
                   replyTo(job.fd, job.id, job.close));
  }
}

}  // namespace board
