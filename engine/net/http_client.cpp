// HTTP GET over libcurl's multi interface: requests move on once per frame, none blocks it. A
// body is kept only while the reply's status is 2xx and it stays within the request's limit;
// anything else ends the transfer at once, so a flood or an endless reply costs no more than
// the limit.
#include <curl/curl.h>

#include <algorithm>
#include <vector>

#include "engine/net/net.h"

namespace tw {

struct HttpClient::Impl {
  struct Open {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::string body;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
    std::string date;  // the reply's Date header
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;  // an upload's
    ~Open() { curl_slist_free_all(headers); }
  };

  CURLM* multi = nullptr;
  bool started = false;  // libcurl is set up at the first request
  std::vector<std::unique_ptr<Open>> open;

  // curl_global_init brings up the TLS library, whose pages a game that never asks anything
  // over HTTP has no need to hold.
  void start() {
    if (started) return;
    started = true;
    curl_global_init(CURL_GLOBAL_DEFAULT);  // counted: each client pairs it with a cleanup
    multi = curl_multi_init();
  }

  // Endless header lines are a flood too.
  static constexpr std::size_t kHeaderLimit = 64 * 1024;
  // The reply's Date header is kept (the last reply's wins).
  static std::size_t header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* o = static_cast<Open*>(user);
    o->headerBytes += size * count;
    if (o->headerBytes > kHeaderLimit) {
      o->tooLarge = true;
      return 0;
    }
    if (auto date = dateHeaderValue(std::string_view(data, size * count))) o->date = std::move(*date);
    return size * count;
  }

  // Returning less than it was given ends the transfer.
  static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* o = static_cast<Open*>(user);
    const std::size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(o->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return 0;  // not the answer: no need to read it
    if (o->body.size() + n > o->request->replyLimit()) {
      o->tooLarge = true;
      return 0;
    }
    o->body.append(data, n);
    return n;
  }
};

HttpClient::HttpClient(HttpOptions options) : options_(options), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  for (auto& o : impl_->open) {
    curl_multi_remove_handle(impl_->multi, o->easy);
    curl_easy_cleanup(o->easy);
  }
  if (!impl_->started) return;
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

HttpRequestPtr HttpClient::get(std::string url, std::size_t replyLimit, std::chrono::milliseconds timeLimit) {
  return start(std::move(url), std::nullopt, replyLimit, timeLimit);
}

HttpRequestPtr HttpClient::start(std::string url, std::optional<std::string> body, std::size_t replyLimit,
                                 std::chrono::milliseconds timeLimit) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = std::move(url);
  request->replyLimit_ = replyLimit ? replyLimit : options_.replyLimit;
  impl_->start();
  auto o = std::make_unique<Impl::Open>();
  o->request = request;
  o->easy = curl_easy_init();
  if (!o->easy || !impl_->multi) {
    settle(*request, "no HTTP transfer could be made", {}, 0, true);
    if (o->easy) curl_easy_cleanup(o->easy);
    return request;
  }
  CURL* e = o->easy;
  curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
  if (body) {
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body->data());
    // No "Expect: 100-continue": the body goes with the head, as a browser sends it.
    o->headers = curl_slist_append(o->headers, "Content-Type: text/plain; charset=utf-8");
    o->headers = curl_slist_append(o->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, o->headers);
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);  // the escaped path goes out as built
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimit.count()));
  // A reply that announces more than the limit is refused before its body comes.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->replyLimit_));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, o->errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, o.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, o.get());
  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    settle(*request, "the HTTP request could not start", {}, 0, true);
    curl_easy_cleanup(e);
    return request;
  }
  impl_->open.push_back(std::move(o));
  return request;
}

void HttpClient::poll() {
  if (impl_->open.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it =
        std::find_if(impl_->open.begin(), impl_->open.end(), [&](auto& o) { return o->easy == msg->easy_handle; });
    if (it == impl_->open.end()) continue;
    Impl::Open& o = **it;
    long status = 0;
    curl_easy_getinfo(o.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    if (o.tooLarge || msg->data.result == CURLE_FILESIZE_EXCEEDED)
      error = replyTooLargeError(o.request->replyLimit());
    else if (status != 0 && (status < 200 || status > 299))
      error = "HTTP " + std::to_string(status);
    else if (msg->data.result != CURLE_OK)
      error = o.errorText[0] ? o.errorText : curl_easy_strerror(msg->data.result);
    const CURLcode r = msg->data.result;
    const bool neverSent = r == CURLE_COULDNT_RESOLVE_HOST || r == CURLE_COULDNT_RESOLVE_PROXY ||
                           r == CURLE_COULDNT_CONNECT || r == CURLE_UNSUPPORTED_PROTOCOL || r == CURLE_URL_MALFORMAT;
    settle(*o.request, std::move(error), std::move(o.body), status, neverSent, std::move(o.date));
    curl_multi_remove_handle(impl_->multi, o.easy);
    curl_easy_cleanup(o.easy);
    impl_->open.erase(it);
  }
}

void HttpClient::pollFor(std::chrono::milliseconds limit) {
  if (impl_->open.empty()) return;
  int running = 0;
  // Performing first starts newly added transfers, so the wait below has sockets to watch. The
  // wait may end early on activity, and poll then settles whatever finished.
  curl_multi_perform(impl_->multi, &running);
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
  poll();
}

bool HttpClient::canWaitInFrame() { return true; }

std::size_t HttpClient::openCount() const { return impl_->open.size(); }

void HttpClient::onInput(Engine&) {
  if (!options_.settleEachFrame) {
    poll();
    return;
  }
  // Each open request ends by its reply or by its time limit, so this wait is bounded.
  while (!impl_->open.empty()) pollFor(std::chrono::milliseconds(50));
}

}  // namespace tw
