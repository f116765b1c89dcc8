// Masking private codes out of the targets that reach the access log.
#include <algorithm>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/detail/access_log.h"

namespace board::detail {
namespace {

bool isCodeChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Where the path of the target begins: after "scheme://host" of an absolute-form target.
std::size_t pathStart(std::string_view target) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.starts_with(scheme)) {
      auto slash = target.find('/', scheme.size());
      return slash == std::string_view::npos ? target.size() : slash;
    }
  }
  return 0;
}

}  // namespace

std::string maskedTarget(std::string_view target, bool maskName) {
  std::vector<std::pair<std::size_t, std::size_t>> masks;  // [begin, end) of the raw target

  // The code segment after "/lb/", and the name after the operation when asked.
  std::size_t path = pathStart(target);
  if (target.substr(path).starts_with("/lb/")) {
    auto segmentEnd = [&](std::size_t begin) { return std::min(target.find_first_of("/?#", begin), target.size()); };
    std::size_t codeEnd = segmentEnd(path + 4);
    masks.emplace_back(path + 4, codeEnd);
    if (maskName && codeEnd < target.size() && target[codeEnd] == '/') {
      std::size_t opEnd = segmentEnd(codeEnd + 1);
      if (opEnd < target.size() && target[opEnd] == '/') masks.emplace_back(opEnd + 1, segmentEnd(opEnd + 1));
    }
  }

  // Runs of code characters in the decoded target, each decoded character traced to its raw bytes.
  std::size_t runBegin = 0, runLength = 0;
  auto endRun = [&](std::size_t rawEnd) {
    if (runLength >= kPrivateCodeLength) masks.emplace_back(runBegin, rawEnd);
    runLength = 0;
  };
  for (std::size_t i = 0; i < target.size();) {
    char c = target[i];
    std::size_t width = 1;
    if (c == '%' && i + 2 < target.size()) {
      if (auto decoded = percentDecode(target.substr(i, 3))) {
        c = (*decoded)[0];
        width = 3;
      }
    }
    if (isCodeChar(c)) {
      if (runLength++ == 0) runBegin = i;
    } else {
      endRun(i);
    }
    i += width;
  }
  endRun(target.size());

  std::sort(masks.begin(), masks.end());
  std::string out;
  std::size_t at = 0;
  for (auto [begin, end] : masks) {
    if (begin < at && end <= at) continue;  // within one masked already
    if (begin >= at) {
      out.append(target.substr(at, begin - at));
      out += "****";
    }
    at = std::max(at, end);
  }
  out.append(target.substr(at));
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return out;
}

}  // namespace board::detail
