// The game's board list, and reading the service's JSON files. The web build's game links only
// this part of the service.
#include <fstream>

#include "board/board.h"
#include "board/detail/json_file.h"

namespace board {

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw Error("cannot read " + file.string());
    try {
        return nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        throw Error(file.string() + ": " + e.what());
    }
}

std::vector<std::string> loadBoardNames(const fs::path& file) {
    auto doc = readJson(file);
    std::vector<std::string> names;
    if (!doc.is_object() || !doc.contains("boards") || !doc["boards"].is_array())
        throw Error(file.string() + ": expected {\"boards\": [{\"name\": ...}, ...]}");
    for (const auto& b : doc["boards"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
            throw Error(file.string() + ": every board needs a \"name\"");
        names.push_back(b["name"].get<std::string>());
    }
    return names;
}

}  // namespace board
