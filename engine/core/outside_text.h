#pragma once
// Texts that come from outside the game (a server's reply, a name another player chose) before
// they reach a label or a log line: control characters and terminal escape sequences never get
// through, and a log line quotes only the start of a long text.

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// A log line quotes at most this many bytes of anything from outside.
inline constexpr std::size_t kLogQuoteBytes = 300;

// The text as a label may show it: valid UTF-8 only, without control characters (C0, DEL, C1),
// escape sequences (ESC with what it introduces) or the invisible characters that reorder or
// break lines (bidirectional controls, line and paragraph separators). Tabs and line breaks
// become one space. At most `maxBytes` bytes, never cutting a character.
std::string cleanOutsideText(std::string_view text, std::size_t maxBytes = std::string::npos);

// The text on one log line: printable characters as they are, every other byte written as
// \n, \r, \t or \xNN, cut after `maxBytes` bytes with "... (N bytes)" saying how long it was.
std::string quoteForLog(std::string_view text, std::size_t maxBytes = kLogQuoteBytes);

}  // namespace tw
