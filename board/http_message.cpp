// HTTP/1.x request heads and replies, as the front reads and writes them. Only what the service
// needs: the request line, the headers that decide keep-alive and bodies (a body only ever comes
// with its Content-Length), and a fixed set of reply headers.
#include <ctime>

#include "board/detail/http_message.h"

namespace board::detail {
namespace {

// Turns buffered bytes into a request head and a reply into wire bytes, without touching a socket.
// parseRequestHead looks for the blank line, checks the request line, then walks the header
// fields; its result is a finished head, an error status made by bad, or a default result when
// more bytes are needed. The caller drops the consumed bytes before parsing again, as what follows
// may be a body or the next request. appendReply builds the answer, with its Date text made
// beforehand by httpDate.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// True when the comma-separated header value holds `token` (any case).
bool hasToken(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    auto comma = value.find(',');
    std::string_view item = value.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    // Whole items are compared, so "closed" does not match "close".
    if (equalsNoCase(item, token)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

// Also strips a trailing CR, which is how the request line loses its half of the CRLF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool isTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '!' || c == '#' || c == '$' || c == '%' || c == '&' || c == '\'' || c == '*' || c == '+' || c == '.' ||
         c == '^' || c == '`' || c == '|' || c == '~';
}

ParseResult bad(int status) {
  ParseResult r;
  r.status = ParseStatus::Bad;
  r.errorStatus = status;
  return r;
}

}  // namespace

std::string_view originForm(std::string_view target) {
  std::string_view scheme;
  if (target.starts_with("http://"))
    scheme = "http://";
  else if (target.starts_with("https://"))
    scheme = "https://";
  else
    return target;
  std::string_view rest = target.substr(scheme.size());
  auto slash = rest.find_first_of("/?");
  if (slash == std::string_view::npos) return "/";
  rest.remove_prefix(slash);
  return rest.starts_with('?') ? std::string_view("/") : rest;
}

ParseResult parseRequestHead(std::string_view bytes, std::size_t maxHeadBytes) {
  // Empty lines before a request are allowed (a client's stray CRLF after a previous one).
  std::size_t start = 0;
  while (start < bytes.size() && (bytes[start] == '\r' || bytes[start] == '\n')) ++start;
  std::size_t end = std::string_view::npos;
  std::size_t endLength = 0;
  for (std::size_t i = start; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    // The blank line may be a bare LF or CRLF. For "GET / HTTP/1.1\r\n\r\n" the first LF is at 15,
    // so end is 15, endLength is 3 and consumed becomes 18.
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      end = i, endLength = 2;
      break;
    }
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
      end = i, endLength = 3;
      break;
    }
  }
  if (end == std::string_view::npos) {
    // The limit also holds for a head without its end, or a client could keep the buffer growing
    // by never sending the blank line. Leading empty lines don't count towards it.
    if (bytes.size() - start > maxHeadBytes) return bad(431);
    return {};
  }
  if (end - start > maxHeadBytes) return bad(431);

  std::string_view head = bytes.substr(start, end - start);
  auto lineEnd = head.find('\n');
  std::string_view requestLine = trim(head.substr(0, lineEnd));
  std::string_view fields = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 1);

  auto sp1 = requestLine.find(' ');
  auto sp2 = requestLine.rfind(' ');
  // The first and last spaces split the line, so a single space leaves no room for a target. Extra
  // spaces end up inside the target and are refused below.
  if (sp1 == std::string_view::npos || sp1 == sp2 || sp1 == 0) return bad(400);
  std::string_view method = requestLine.substr(0, sp1);
  std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view version = requestLine.substr(sp2 + 1);
  for (char c : method) {
    if (!isTokenChar(c)) return bad(400);
  }
  if (target.empty() || target.find(' ') != std::string_view::npos) return bad(400);
  for (char c : target) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return bad(400);
  }
  if (!version.starts_with("HTTP/")) return bad(400);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return bad(505);

  ParseResult r;
  r.status = ParseStatus::Done;
  r.consumed = end + endLength;
  r.head.method = std::string(method);
  r.head.target = std::string(originForm(target));
  bool http11 = version == "HTTP/1.1";
  bool close = false, keepAlive = false, sawLength = false;
  while (!fields.empty()) {
    auto nl = fields.find('\n');
    std::string_view line = fields.substr(0, nl);
    fields = nl == std::string_view::npos ? std::string_view() : fields.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Folded lines (obsolete) and fields without a name are refused rather than guessed at.
    if (line.front() == ' ' || line.front() == '\t') return bad(400);
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return bad(400);
    std::string_view name = line.substr(0, colon);
    for (char c : name) {
      // A space is not a token character, so "Host : x" is refused too.
      if (!isTokenChar(c)) return bad(400);
    }
    std::string_view value = trim(line.substr(colon + 1));
    if (equalsNoCase(name, "Connection")) {
      // Flags add up over repeated Connection headers; a later one can't undo an earlier "close".
      close |= hasToken(value, "close");
      keepAlive |= hasToken(value, "keep-alive");
    } else if (equalsNoCase(name, "Content-Length")) {
      if (value.empty()) return bad(400);
      for (char c : value) {
        if (c < '0' || c > '9') return bad(400);
      }
      // A length of zero is no body, so a GET with "Content-Length: 0" still gets through
      // dispatch.
      if (value.find_first_not_of('0') != std::string_view::npos) r.head.hasBody = true;
      std::uint64_t length = 0;
      // Sticks at UINT64_MAX instead of wrapping round, so an overlong number can't pass as a
      // small length. Below that, "12" goes 0, 1, 12.
      for (char c : value) length = length > (UINT64_MAX - 9) / 10 ? UINT64_MAX : length * 10 + (c - '0');
      // Repeats are compared by value: "5" and "05" agree, while "5" and "6" are refused because
      // the end of the body would be unclear.
      if (sawLength && r.head.contentLength != length) return bad(400);  // two lengths: which one?
      sawLength = true;
      r.head.contentLength = length;
    } else if (equalsNoCase(name, "Transfer-Encoding")) {
      r.head.hasBody = true;
      // Set whatever the coding is; dispatch then answers an upload with 411 and a GET with 413.
      r.head.chunked = true;
    } else if (equalsNoCase(name, "X-Forwarded-For")) {
      // Proxies append to this list, so the last entry comes from the nearest one: "a, b" gives
      // "b". A later header of this name replaces the earlier value.
      auto comma = value.rfind(',');
      r.head.forwardedFor = std::string(trim(comma == std::string_view::npos ? value : value.substr(comma + 1)));
    }
  }
  // HTTP/1.1 stays open unless told to close, HTTP/1.0 only when asked to; "close" wins if both
  // are sent.
  r.head.keepAlive = http11 ? !close : keepAlive && !close;
  return r;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 413:
      return "Content Too Large";
    case 429:
      return "Too Many Requests";
    case 422:
      return "Unprocessable Content";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return status < 300 ? "OK" : status < 500 ? "Client Error" : "Server Error";
  }
}

// Appends to out without clearing it. The length is taken from the body itself, since on a kept
// connection the client finds the end of the reply by it.
void appendReply(std::string& out, const Reply& reply, const ReplyHeaders& headers) {
  out += "HTTP/1.1 ";
  out += std::to_string(reply.status);
  out += ' ';
  out += reasonPhrase(reply.status);
  out += "\r\nContent-Type: ";
  out += reply.contentType;
  out += "\r\nContent-Length: ";
  out += std::to_string(reply.body.size());
  out += "\r\nDate: ";
  out += headers.date;
  if (!headers.corsOrigin.empty()) {
    out += "\r\nAccess-Control-Allow-Origin: ";
    out += headers.corsOrigin;
    // The reply names an origin, so caches must not reuse it blindly for another.
    out += "\r\nVary: Origin";
  }
  if (headers.retryAfterSeconds > 0) {
    out += "\r\nRetry-After: ";
    out += std::to_string(headers.retryAfterSeconds);
  }
  for (const auto& [name, value] : reply.headers) {
    out += "\r\n";
    out += name;
    out += ": ";
    out += value;
  }
  if (headers.close) out += "\r\nConnection: close";
  out += "\r\n\r\n";
  out += reply.body;
}

// The names come from fixed tables because strftime would follow the locale. Second 0 gives "Thu,
// 01 Jan 1970 00:00:00 GMT".
std::string httpDate(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // The reentrant form is needed because replies are built on several threads.
  gmtime_r(&t, &tm);
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

}  // namespace board::detail
