// HTTP GET through the page's fetch (emscripten's fetch API): the browser moves requests on
// between frames; each frame settles those that have finished. Redirects are the browser's. A
// reply that announces or brings more than its limit is cancelled at the frame that sees it,
// and only a 2xx body is read.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/net/net.h"

namespace tw {

struct HttpClient::Impl {
  struct Open {
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<HttpRequest> request;
    bool finished = false;
    bool succeeded = false;
    bool tooLarge = false;
    std::string body;  // an upload's, kept until the fetch ends
  };
  std::vector<std::unique_ptr<Open>> open;

  // The reply's Date header (a page reads it from its own origin's replies).
  static std::string date(emscripten_fetch_t* f) {
    const std::size_t n = emscripten_fetch_get_response_headers_length(f);
    std::string all(n + 1, '\0');
    if (n) emscripten_fetch_get_response_headers(f, all.data(), all.size());
    all.resize(n);
    for (std::size_t at = 0; at < all.size();) {
      std::size_t end = std::min(all.find('\n', at), all.size());
      if (auto value = dateHeaderValue(std::string_view(all).substr(at, end - at))) return *value;
      at = end + 1;
    }
    return {};
  }

  static void done(emscripten_fetch_t* f, bool ok) {
    auto* o = static_cast<Open*>(f->userData);
    o->finished = true;
    o->succeeded = ok;
  }
  static void progress(emscripten_fetch_t* f) {
    auto* o = static_cast<Open*>(f->userData);
    const std::size_t limit = o->request->replyLimit();
    if (f->totalBytes > limit || f->dataOffset + f->numBytes > limit) o->tooLarge = true;
  }
};

HttpClient::HttpClient(HttpOptions options) : options_(options), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  for (auto& o : impl_->open)
    if (o->fetch) emscripten_fetch_close(o->fetch);  // also cancels one still running
}

HttpRequestPtr HttpClient::get(std::string url, std::size_t replyLimit, std::chrono::milliseconds timeLimit) {
  return start(std::move(url), std::nullopt, replyLimit, timeLimit);
}

HttpRequestPtr HttpClient::start(std::string url, std::optional<std::string> body, std::size_t replyLimit,
                                 std::chrono::milliseconds timeLimit) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = std::move(url);
  request->replyLimit_ = replyLimit ? replyLimit : options_.replyLimit;
  if (request->url_.rfind("http://", 0) != 0 && request->url_.rfind("https://", 0) != 0) {
    settle(*request, "only http and https addresses are fetched", {}, 0, true);
    return request;
  }
  auto o = std::make_unique<Impl::Open>();
  o->request = request;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // Plain text needs no preflight: the upload goes to a service of another origin as a read does.
  static const char* const kUploadHeaders[] = {"Content-Type", "text/plain; charset=utf-8", nullptr};
  std::strcpy(attr.requestMethod, body ? "POST" : "GET");
  if (body) {
    o->body = std::move(*body);
    attr.requestData = o->body.data();
    attr.requestDataSize = o->body.size();
    attr.requestHeaders = kUploadHeaders;
  }
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(timeLimit.count());
  attr.userData = o.get();
  attr.onsuccess = [](emscripten_fetch_t* f) { Impl::done(f, true); };
  attr.onerror = [](emscripten_fetch_t* f) { Impl::done(f, false); };
  attr.onprogress = &Impl::progress;
  o->fetch = emscripten_fetch(&attr, request->url_.c_str());
  if (!o->fetch) {
    settle(*request, "the HTTP request could not start", {}, 0, true);
    return request;
  }
  impl_->open.push_back(std::move(o));
  return request;
}

void HttpClient::poll() {
  std::erase_if(impl_->open, [](const std::unique_ptr<Impl::Open>& o) {
    emscripten_fetch_t* f = o->fetch;
    if (o->tooLarge || (o->finished && static_cast<std::size_t>(f->numBytes) > o->request->replyLimit())) {
      settle(*o->request, replyTooLargeError(o->request->replyLimit()), {}, f->status);
      emscripten_fetch_close(f);  // cancels it when still running
      return true;
    }
    if (!o->finished) return false;
    const long status = f->status;
    std::string text(f->data ? f->data : "", f->data ? static_cast<std::size_t>(f->numBytes) : 0);
    std::string error;
    if (status == 0)
      error = "Couldn't connect to server";  // the browser says no more than this
    else if (status < 200 || status > 299)
      error = "HTTP " + std::to_string(status);
    else if (!o->succeeded)
      error = f->statusText[0] ? f->statusText : "the request failed";
    settle(*o->request, std::move(error), std::move(text), status, false, Impl::date(f));
    emscripten_fetch_close(f);
    return true;
  });
}

// The browser answers only between frames: nothing to wait for inside one.
void HttpClient::pollFor(std::chrono::milliseconds) { poll(); }
bool HttpClient::canWaitInFrame() { return false; }

std::size_t HttpClient::openCount() const { return impl_->open.size(); }

void HttpClient::onInput(Engine&) { poll(); }

}  // namespace tw
