#pragma once
// Bytes as text and back: standard base64 (RFC 4648, "+" and "/", "=" padding), for files that
// travel inside a text (a replay uploaded in a JSON body).

#include <optional>
#include <string>
#include <string_view>

namespace tw {

std::string base64Encode(std::string_view bytes);
// nullopt on a character outside the alphabet or a length no encoding has; padding optional.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace tw
