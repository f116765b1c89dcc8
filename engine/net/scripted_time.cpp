// The scripted twin of the network, with a time server that answers at a chosen instant.
#include <ctime>

#include "engine/net/net.h"

namespace tw {

namespace {

// 70 years with 17 leap days are 25567 days, and 25567 * 86400 = 2208988800.
constexpr std::int64_t kSeconds1900To1970 = 2208988800LL;

// Writes the most significant byte first, as NTP fields are laid out. The caller must make sure
// that `b` already holds `at + 4` bytes; nothing is checked or grown here.
void putBig32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Gives -1 for an empty text or any character that is not a digit, a sign included, so a caller's
// lower range check also catches malformed fields. Overflow is not checked: callers pass four
// digits at most.
int number(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return s.empty() ? -1 : v;
}

}  // namespace

Bytes sntpServerReply(std::span<const std::uint8_t> request, std::int64_t unixMillis, int stratum) {
  Bytes r(48, 0);
  r[0] = 0x24;  // no leap warning, version 4, mode 4 (server)
  r[1] = static_cast<std::uint8_t>(stratum);
  r[2] = 6;     // poll
  r[3] = 0xEC;  // precision 2^-20 s
  std::int64_t secs = unixMillis / 1000, ms = unixMillis % 1000;
  // Division truncates toward zero, so an instant before 1970 leaves a negative remainder: -1 ms
  // gives 0 s and -1 ms, which becomes -1 s and 999 ms.
  if (ms < 0) ms += 1000, secs -= 1;
  // The cast keeps the low 32 bits, so the seconds wrap to 0 in February 2036, as the NTP field
  // itself does.
  const auto ntpSeconds = static_cast<std::uint32_t>(secs + kSeconds1900To1970);
  // Rounded up, so a reader that truncates gets the same millisecond back.
  const auto fraction = static_cast<std::uint32_t>(((static_cast<std::uint64_t>(ms) << 32) + 999) / 1000);
  for (std::size_t at : {16u, 32u, 40u}) {  // reference, receive and transmit timestamps
    putBig32(r, at, ntpSeconds);
    putBig32(r, at + 4, fraction);
  }
  // A request shorter than 48 bytes is copied as far as it goes; the rest of the originate field
  // stays zero.
  for (std::size_t i = 0; i < 8 && 40 + i < request.size(); ++i) r[24 + i] = request[40 + i];  // originate
  return r;
}

// An 18-character text gets a "0" at index 11 and goes through once more with 19: "02/01/2027
// 8:53:38" becomes "02/01/2027 08:53:38".
std::optional<std::int64_t> unixMillisFromLocalText(std::string_view text) {
  // DD/MM/YYYY HH:MM:SS, the hours also of one digit (as the game writes them).
  if (text.size() == 18)
    return unixMillisFromLocalText(std::string(text.substr(0, 11)) + "0" + std::string(text.substr(11)));
  // The length is tested first, so the fixed indexes after it are in range.
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  const int day = number(text.substr(0, 2)), month = number(text.substr(3, 2)), year = number(text.substr(6, 4));
  const int hour = number(text.substr(11, 2)), minute = number(text.substr(14, 2)), second = number(text.substr(17, 2));
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1900 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_mday = day;
  tm.tm_mon = month - 1;
  tm.tm_year = year - 1900;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime decide whether daylight saving time applied at that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime normalises a day that its month lacks instead of failing: 31/02/2027 comes back as 3
  // March, so the changed day and month give it away.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1) return std::nullopt;  // 31/02
  return static_cast<std::int64_t>(t) * 1000;
}

void ScriptedUdp::addHost(std::string host, NetAddress address) {
  std::lock_guard lock(mutex_);
  hosts_[std::move(host)] = address;
}

void ScriptedUdp::setResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

// The instant is captured by value and does not advance, so each reply carries the same time. The
// reply's sender is the address asked, which satisfies a caller that compares the two.
void ScriptedUdp::answerTime(std::int64_t unixMillis) {
  std::lock_guard lock(mutex_);
  anyHost_ = true;
  responder_ = [unixMillis](const NetAddress& to, std::span<const std::uint8_t> request) -> std::optional<Datagram> {
    return Datagram{to, sntpServerReply(request, unixMillis)};
  };
}

// Dotted addresses still resolve after this, but with no responder their exchanges end as
// time-outs. The request count is kept.
void ScriptedUdp::answerNothing() {
  std::lock_guard lock(mutex_);
  anyHost_ = false;
  hosts_.clear();
  responder_ = nullptr;
}

int ScriptedUdp::requestsSeen() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Registered names win over dotted addresses, and the catch-all comes last. Only a registered
// address can carry a port of its own; the other two have port 0.
std::vector<NetAddress> ScriptedUdp::resolve(const std::string& host, std::string& error) {
  std::lock_guard lock(mutex_);
  if (auto it = hosts_.find(host); it != hosts_.end()) return {it->second};
  if (auto dotted = NetAddress::fromDotted(host, 0)) return {*dotted};
  if (anyHost_) return {NetAddress{0x0A000001, 0}};  // 10.0.0.1: any address will do for a script
  error = "cannot resolve " + host + ": no network in this run";
  return {};
}

UdpReply ScriptedUdp::exchange(const NetAddress& to, std::span<const std::uint8_t> payload,
                               std::chrono::milliseconds receiveLimit) {
  // The responder is copied under the lock and called outside it, so it may call back into this
  // object without deadlocking on the mutex. It can therefore run on several threads at once.
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    ++requests_;
    responder = responder_;
  }
  UdpReply reply;
  reply.server = to;
  std::optional<Datagram> answer;
  if (responder) answer = responder(to, payload);
  if (!answer) {
    reply.error = "no reply within " + std::to_string(receiveLimit.count()) + " ms";
    return reply;
  }
  reply.from = answer->from;
  reply.payload = std::move(answer->payload);
  return reply;
}

}  // namespace tw
