#pragma once
// Internal to board/: reading the service's small JSON files (comments allowed).

#include <filesystem>

#include <nlohmann/json.hpp>

namespace board {

// Throws board::Error naming the file when it cannot be read or parsed.
nlohmann::json readJson(const std::filesystem::path& file);

}  // namespace board
