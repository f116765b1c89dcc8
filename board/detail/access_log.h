// Inside of board/: request targets as the access log may show them.
#pragma once

#include <string>
#include <string_view>

namespace board::detail {

// The target with every private code masked ("****") wherever it stands: the code segment after
// "/lb/" (also of an absolute-form target, also when a doubled slash leaves it empty), and any run
// of 44 or more letters and digits, percent-escaped or not. Control bytes become "?". `maskName`
// masks the segment after the operation too (on a secret board the name is a live gift code).
std::string maskedTarget(std::string_view target, bool maskName = false);

}  // namespace board::detail
