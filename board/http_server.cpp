// HTTP front of the service on cpp-httplib: every GET goes to Service::handle with its raw target,
// so that each path segment is percent-decoded on its own.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "board/board.h"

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

struct HttpServer::Impl {
    Service& service;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> finished{false};
    bool bound = false;

    explicit Impl(Service& s) : service(s) {}
};

HttpServer::HttpServer(Service& service, int workerThreads) : impl_(std::make_unique<Impl>(service)) {
    auto& srv = impl_->server;
    std::size_t workers = workerThreads > 0 ? static_cast<std::size_t>(workerThreads) : 1;
    srv.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    // A kept-alive connection holds a worker while idle: allow many requests, a short idle time.
    srv.set_keep_alive_max_count(100000);
    srv.set_keep_alive_timeout(2);
    srv.set_tcp_nodelay(true);
    srv.set_payload_max_length(4096);
    // Only SO_REUSEADDR (the library would add SO_REUSEPORT): a second server on a port in use must
    // fail instead of sharing its connections.
    srv.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    srv.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "GET") {
            res.status = 405;
            res.set_content("ERROR only GET", "text/plain; charset=utf-8");
        } else {
            Reply r = impl_->service.handle(Request{req.target, req.remote_addr});
            res.status = r.status;
            for (const auto& [name, value] : r.headers) res.set_header(name, value);
            res.set_content(std::move(r.body), r.contentType.c_str());
        }
        return httplib::Server::HandlerResponse::Handled;
    });
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const ListenAddress& address) {
    auto& srv = impl_->server;
    int port = address.port;
    if (port == 0) {
        port = srv.bind_to_any_port(address.host);
        if (port < 0) port = 0;
    } else if (!srv.bind_to_port(address.host, port)) {
        port = 0;
    }
    if (port == 0) throw Error("cannot listen on " + address.host + ":" + std::to_string(address.port));
    impl_->bound = true;
    return port;
}

void HttpServer::run() {
    if (!impl_->bound) throw Error("the server is not bound to an address");
    impl_->server.listen_after_bind();
}

void HttpServer::start() {
    if (!impl_->bound) throw Error("the server is not bound to an address");
    impl_->finished = false;
    impl_->thread = std::thread([this] {
        impl_->server.listen_after_bind();
        impl_->finished = true;
    });
    // stop() only ends a server that runs: wait until it does (a few milliseconds at most).
    while (!impl_->server.is_running() && !impl_->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::stop() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace board
