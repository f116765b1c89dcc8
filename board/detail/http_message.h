// Inside of board/: reading one HTTP/1.x request head out of a connection's bytes and writing a
// reply, for the service's event-driven front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/board.h"

namespace board::detail {

struct RequestHead {
  std::string method;
  std::string target;               // origin-form ("/lb/..."); an absolute-form target is cut to its path
  bool keepAlive = true;            // HTTP/1.1 unless "Connection: close"; HTTP/1.0 only with "keep-alive"
  bool hasBody = false;             // a Content-Length above 0 or a Transfer-Encoding
  std::uint64_t contentLength = 0;  // the Content-Length (saturated), 0 without one
  bool chunked = false;             // a Transfer-Encoding: a body of unknown length
  std::string forwardedFor;         // the last address of X-Forwarded-For, empty when absent
};

enum class ParseStatus {
  Incomplete,  // the head has not ended yet
  Done,        // `head` is filled and `consumed` bytes belong to it
  Bad,         // a reply with `status` is due, then the connection closes
};

struct ParseResult {
  ParseStatus status = ParseStatus::Incomplete;
  std::size_t consumed = 0;
  int errorStatus = 0;  // 400 malformed, 431 head too large, 505 not HTTP/1.x
  RequestHead head;
};

// Reads the request head at the start of `bytes`, whose size is limited to `maxHeadBytes`.
ParseResult parseRequestHead(std::string_view bytes, std::size_t maxHeadBytes);

// The path of an absolute-form target ("http://host:80/lb/x" -> "/lb/x"); other targets unchanged.
std::string_view originForm(std::string_view target);

// Everything of a reply that goes on the wire: status line, headers, body.
struct ReplyHeaders {
  std::string_view date;        // an IMF-fixdate, see httpDate
  std::string_view corsOrigin;  // empty: no Access-Control-Allow-Origin
  bool close = false;
  int retryAfterSeconds = 0;  // above 0: a Retry-After header (refusals under load)
};
void appendReply(std::string& out, const Reply& reply, const ReplyHeaders& headers);

// "Sat, 02 Jan 2027 18:53:38 GMT" for a time in seconds since 1970 (UTC).
std::string httpDate(std::int64_t unixSeconds);

const char* reasonPhrase(int status);

}  // namespace board::detail
