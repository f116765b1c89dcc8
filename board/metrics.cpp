// GET /metrics: request counts, latencies, the front's connections and every board's entries.
#include <cstdio>

#include "board/detail/metrics.h"

namespace board::detail {
namespace {

// A label value with \, " and line feeds escaped, as the format asks.
std::string labelValue(std::string_view v) {
  std::string out;
  for (char c : v) {
    if (c == '\\' || c == '"') out += '\\';
    // A raw line feed would end the metric's line in the middle of its label, so it becomes a
    // backslash and the letter n.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Nine significant digits without trailing zeros: 0.25 prints as 0.25 and 2.0 as 2. Even the
// longest such number, with sign and exponent, fits the buffer.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

// Maps a target to one of a fixed set of labels, so codes and names in it can neither reach the
// metrics nor grow the maps there. "/lb/abc/pipe-seconds-asc/0/50?x" loses its query, then "/lb/",
// then "abc/"; the op is "pipe-seconds-asc" and more follows it, so the label is "top".
std::string routeOf(std::string_view target) {
  if (auto q = target.find_first_of("?#"); q != std::string_view::npos) target = target.substr(0, q);
  if (target == "/time" || target == "/healthz" || target == "/metrics") return std::string(target.substr(1));
  if (!target.starts_with("/lb/")) return "other";
  target.remove_prefix(4);
  auto slash = target.find('/');
  if (slash == std::string_view::npos) return "other";
  std::string_view rest = target.substr(slash + 1);
  // Without this, "pipe-seconds-asc/" would seem to have arguments and count as "top" instead of
  // "read".
  if (rest.ends_with('/')) rest.remove_suffix(1);
  auto next = rest.find('/');
  std::string_view op = rest.substr(0, next);
  if (op == "add" || op == "delete" || op == "pipe-get" || op == "add-verified") return std::string(op);
  if (op == "pipe" || op == "json") return "read";
  if (op == "pipe-seconds-asc" || op == "json-seconds-asc") return next == std::string_view::npos ? "read" : "top";
  return "other";
}

void Metrics::record(std::string_view route, int status, double seconds) {
  // Finds the first bound not below the time; a time equal to a bound belongs to it, as "le"
  // means. Past the last bound no bucket is raised, and the request shows only in the count, which
  // text() prints as +Inf.
  std::size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  std::lock_guard lock(mutex_);
  // A key seen for the first time starts from zero.
  ++requests_[{std::string(route), status}];
  Latency& l = latency_[std::string(route)];
  if (bucket < kBuckets.size()) ++l.buckets[bucket];
  ++l.count;
  l.sum += seconds;
}

std::string Metrics::text(const FrontCounters& front, const std::vector<BoardInfo>& boards, std::size_t replyBytes,
                          std::size_t boardBytes) const {
  std::string out;
  out +=
      "# HELP tiltway_board_requests_total Requests answered, by route and status.\n"
      "# TYPE tiltway_board_requests_total counter\n";
  std::map<std::pair<std::string, int>, std::uint64_t> requests;
  std::map<std::string, Latency> latency;
  {
    // Only the copying is done under the lock, so threads in record() do not wait for the
    // formatting. Both maps are of the same moment.
    std::lock_guard lock(mutex_);
    requests = requests_;
    latency = latency_;
  }
  for (const auto& [key, n] : requests)
    out += "tiltway_board_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
           std::to_string(n) + "\n";
  out +=
      "# HELP tiltway_board_request_duration_seconds Time the service took for a request, by route.\n"
      "# TYPE tiltway_board_request_duration_seconds histogram\n";
  for (const auto& [route, l] : latency) {
    // record() raises one bucket per request, while the format wants running totals. Stored
    // buckets 2, 3, 0 with a count of 6 are written as 2, 5, 5 and +Inf 6.
    std::uint64_t below = 0;
    std::string name = "tiltway_board_request_duration_seconds";
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
      below += l.buckets[i];
      out +=
          name + "_bucket{route=\"" + route + "\",le=\"" + number(kBuckets[i]) + "\"} " + std::to_string(below) + "\n";
    }
    out += name + "_bucket{route=\"" + route + "\",le=\"+Inf\"} " + std::to_string(l.count) + "\n";
    out += name + "_sum{route=\"" + route + "\"} " + number(l.sum) + "\n";
    out += name + "_count{route=\"" + route + "\"} " + std::to_string(l.count) + "\n";
  }
  // Writes a whole metric that has no labels; the type is a parameter because counters go through
  // here too.
  auto gauge = [&](const char* name, const char* type, const char* help, std::int64_t v) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
           std::to_string(v) + "\n";
  };
  // The front's counters are loaded one by one without a common lock, so together they need not
  // show a single moment.
  gauge("tiltway_board_connections_open", "gauge", "Connections open now.", front.openConnections.load());
  gauge("tiltway_board_connections_accepted_total", "counter", "Connections accepted.", front.acceptedTotal.load());
  out +=
      "# HELP tiltway_board_connections_refused_total Connections refused or closed early, by reason.\n"
      "# TYPE tiltway_board_connections_refused_total counter\n";
  out += "tiltway_board_connections_refused_total{reason=\"server_full\"} " + std::to_string(front.refusedFull.load()) +
         "\n";
  out += "tiltway_board_connections_refused_total{reason=\"address_full\"} " +
         std::to_string(front.refusedPerAddress.load()) + "\n";
  out +=
      "tiltway_board_connections_refused_total{reason=\"slow_head\"} " + std::to_string(front.slowHeads.load()) + "\n";
  out += "# HELP tiltway_board_cache_bytes Memory held for reads, by cache.\n# TYPE tiltway_board_cache_bytes gauge\n";
  out += "tiltway_board_cache_bytes{cache=\"replies\"} " + std::to_string(replyBytes) + "\n";
  out += "tiltway_board_cache_bytes{cache=\"boards\"} " + std::to_string(boardBytes) + "\n";
  out += "# HELP tiltway_board_entries Entries on a board.\n# TYPE tiltway_board_entries gauge\n";
  // Unlike a route, a board's name comes from no fixed set, so it has to be escaped.
  for (const auto& b : boards)
    out += "tiltway_board_entries{board=\"" + labelValue(b.name) + "\"} " + std::to_string(b.entryCount) + "\n";
  return out;
}

}  // namespace board::detail
