// The game's board list, and reading the service's JSON files. The web build's game links only
// this part of the service.
#include <cstdint>
#include <fstream>

#include "board/board.h"
#include "board/detail/json_file.h"

namespace board {

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw Error("cannot read " + file.string());
  try {
    // The `true` before the comment flag makes a syntax error throw; the handler below turns it
    // into an Error that names the file.
    return nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    throw Error(file.string() + ": " + e.what());
  }
}

std::vector<BoardSpec> loadBoards(const fs::path& file) {
  auto doc = readJson(file);
  std::vector<BoardSpec> boards;
  if (!doc.is_object() || !doc.contains("boards") || !doc["boards"].is_array())
    throw Error(file.string() + ": expected {\"boards\": [{\"name\": ...}, ...]}");
  for (const auto& b : doc["boards"]) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
      throw Error(file.string() + ": every board needs a \"name\"");
    BoardSpec spec{b["name"].get<std::string>(), {}};
    auto fase = b.find("fase");
    if (fase != b.end()) {
      // The type is tested first, so the comparisons only ever see an integer. The upper bound
      // leaves room to add a whole block of kTracksPerBlock to the track number without passing
      // INT32_MAX.
      if (!fase->is_number_integer() || *fase < 1 || *fase > INT32_MAX - kTracksPerBlock)
        throw Error(file.string() + ": \"fase\" of " + spec.name + " is a track number from 1");
      spec.firstTrack = fase->get<int>();
    }
    auto verified = b.find("verified");
    if (verified != b.end() && !verified->is_boolean()) throw Error(file.string() + ": \"verified\" is true or false");
    spec.rules.verified = verified != b.end() && verified->get<bool>();
    // A given "fase" is at least 1 by the check above, so 0 here means that the board has none.
    if (spec.rules.verified && spec.firstTrack == 0)
      throw Error(file.string() + ": the verified board " + spec.name + " needs the \"fase\" of its block");
    auto flag = b.find("secret");
    if (flag != b.end() && !flag->is_boolean()) throw Error(file.string() + ": \"secret\" is true or false");
    if (flag != b.end() && flag->get<bool>()) {
      if (spec.rules.verified) throw Error(file.string() + ": " + spec.name + " is secret or verified, not both");
      // This replaces the rules as a whole, so the limits from the file must be applied after it.
      // A limit the file leaves out keeps the value from secretRules().
      spec.rules = secretRules();
      for (auto [key, into] :
           {std::pair{"maxScore", &spec.rules.maxScore}, std::pair{"maxSeconds", &spec.rules.maxSeconds}}) {
        auto limit = b.find(key);
        if (limit == b.end()) continue;
        // 0 is accepted as a limit. On a board that is not secret these two keys are not looked
        // at, so a wrong value there raises no error.
        if (!limit->is_number_integer() || *limit < 0 || *limit > INT32_MAX)
          throw Error(file.string() + ": \"" + key + "\" of " + spec.name + " is a whole number from 0");
        *into = limit->get<std::int32_t>();
      }
    }
    boards.push_back(std::move(spec));
  }
  return boards;
}

std::vector<std::string> loadBoardNames(const fs::path& file) {
  std::vector<std::string> names;
  // Every field is checked on the way, so a bad "fase" or limit makes this throw too, though only
  // the names are wanted. The names can be moved out because the loaded list is a temporary that
  // lives just as long as the loop.
  for (auto& b : loadBoards(file)) names.push_back(std::move(b.name));
  return names;
}

}  // namespace board
