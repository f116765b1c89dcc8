// What both HTTP clients (libcurl's on the desktop, the page's fetch on the web) share.
#include <cstdlib>

#include "engine/net/net.h"

namespace tw {

void HttpClient::settle(HttpRequest& r, std::string error, std::string text, long status, bool neverSent) {
  if (error.empty() && (status < 200 || status > 299)) error = "HTTP " + std::to_string(status);
  if (!error.empty()) text.clear();
  r.neverSent_ = neverSent && !error.empty();
  r.error_ = std::move(error);
  r.text_ = std::move(text);
  r.status_ = status;
  r.done_ = true;
}

std::chrono::milliseconds httpTimeLimit(const BuildConfig& config) {
  const std::string text = config.get("httpTimeLimitSeconds");
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > 3600) return std::chrono::milliseconds(20000);
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

HttpOptions httpOptions(const BuildConfig& config, bool settleEachFrame) {
  HttpOptions o;
  o.timeLimit = httpTimeLimit(config);
  o.settleEachFrame = settleEachFrame;
  o.replyLimit = httpReplyLimit(config);
  o.caFile = config.get("httpCAFile");
  return o;
}

std::size_t httpReplyLimit(const BuildConfig& config, std::string_view key, std::size_t fallback) {
  return config.bytes(key, fallback);
}

std::string replyTooLargeError(std::size_t limit) {
  return "the reply is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace tw
