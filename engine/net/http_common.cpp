// What both HTTP clients (libcurl's on the desktop, the page's fetch on the web) share.
#include <cctype>
#include <cstdlib>

#include "engine/core/outside_text.h"
#include "engine/net/net.h"

namespace tw {

// Makes the outcome consistent whatever the caller passes: a status outside 2xx with no error gets
// one, such as "HTTP 404", an error drops the text, and neverSent_ holds only beside an error.
// done_ is set last, once the other fields are in place.
void HttpClient::settle(HttpRequest& r, std::string error, std::string text, long status, bool neverSent,
                        std::string date) {
  if (error.empty() && (status < 200 || status > 299)) error = "HTTP " + std::to_string(status);
  if (!error.empty()) text.clear();
  r.neverSent_ = neverSent && !error.empty();
  // An error may quote the server (the web's status text): it goes to logs.
  r.error_ = cleanOutsideText(error, kLogQuoteBytes);
  r.text_ = std::move(text);
  r.date_ = std::move(date);
  r.status_ = status;
  r.done_ = true;
}

std::optional<std::string> HttpClient::dateHeaderValue(std::string_view line) {
  static constexpr std::string_view kName = "date:";
  if (line.size() < kName.size()) return std::nullopt;
  // kName is lower case and each character of the line is lowered, so "DATE:" matches too.
  for (std::size_t i = 0; i < kName.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return std::nullopt;
  std::string_view value = line.substr(kName.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
    value.remove_suffix(1);
  return std::string(value.substr(0, 64));
}

// The entry is removed, so a second take gives nullptr until the name is kept again.
HttpRequestPtr HttpClient::take(const std::string& name) {
  auto it = kept_.find(name);
  if (it == kept_.end()) return nullptr;
  HttpRequestPtr r = std::move(it->second);
  kept_.erase(it);
  return r;
}

// A null entry does not count as unfinished.
bool HttpClient::keptUnfinished() const {
  for (const auto& [name, r] : kept_)
    if (r && !r->isDone()) return true;
  return false;
}

std::chrono::milliseconds httpTimeLimit(const BuildConfig& config) {
  const std::string text = config.get("httpTimeLimitSeconds");
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The whole text must be a number above 0 and at most 3600: "2.5" gives 2500 ms, while "20s",
  // "0" or an empty value falls back to 20 seconds. The form !(seconds > 0) refuses NaN too.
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
