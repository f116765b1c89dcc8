// The game's embedded default: the service on a free loopback port inside the game's process,
// with the boards the game needs and code pairs that stay the same across runs.
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "board/board.h"
#include "board/detail/json_file.h"
#include "board/detail/reopening_storage.h"
#include "board/detail/sql.h"
#include "engine/store/store.h"

namespace board {
namespace {

namespace fs = std::filesystem;

// An unreadable file counts as none: its boards get new pairs and keep their entries.
std::map<std::string, Codes> readKeptCodes(const fs::path& file, const LogFn& log) {
  std::map<std::string, Codes> kept;
  std::error_code ec;
  if (!fs::exists(file, ec)) return kept;
  nlohmann::json doc;
  try {
    doc = readJson(file);
  } catch (const Error& e) {
    if (log) log(std::string("leaderboard: ") + e.what() + "; the boards get new codes");
    return kept;
  }
  if (!doc.is_object() || !doc.contains("boards") || !doc["boards"].is_object()) return kept;
  for (auto& [name, pair] : doc["boards"].items()) {
    if (!pair.is_object()) continue;
    Codes c{pair.value("privateCode", ""), pair.value("publicCode", "")};
    if (c.privateCode.size() == kPrivateCodeLength && c.publicCode.size() == kPublicCodeLength) kept[name] = c;
  }
  return kept;
}

// Written to a fresh owner-only file, then renamed over the old one.
void writeKeptCodes(const fs::path& file, const std::vector<EmbeddedBoard>& boards) {
  nlohmann::json doc = {{"boards", nlohmann::json::object()}};
  for (const auto& b : boards)
    doc["boards"][b.name] = {{"privateCode", b.codes.privateCode}, {"publicCode", b.codes.publicCode}};
  std::string text = doc.dump(2) + "\n";
  fs::path tmp = file;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  if (ok) fs::rename(tmp, file, ec);
  if (!ok || ec) {
    fs::remove(tmp, ec);
    throw Error("cannot write " + file.string());
  }
}

// The database files of the player's data folder are owner-only, also when an earlier version
// made them readable by others.
void keepOwnerOnly(const fs::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path f = file.string() + suffix;
    if (fs::exists(f, ec)) fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
  }
}

// A database file that is damaged or not a database is set aside beside itself, never deleted,
// and the service starts with a fresh one. One that cannot be used because of its surroundings
// (Unavailable) is left as it is.
std::unique_ptr<Storage> openOrSetAside(const fs::path& file, const LogFn& log) {
  keepOwnerOnly(file);
  try {
    return openStorage(file.string());
  } catch (const Unavailable&) {
    throw;
  } catch (const Error& e) {
    std::string stamp = std::to_string(std::time(nullptr));
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      fs::path f = file.string() + suffix;
      if (fs::exists(f, ec)) fs::rename(f, f.string() + ".corrupt-" + stamp, ec);
    }
    if (log)
      log(std::string("leaderboard: ") + e.what() + "; set aside as " + file.filename().string() + ".corrupt-" + stamp);
    return openStorage(file.string());
  }
}

// Makes the boards the game needs, or joins them again with these codes and rules.
void makeBoards(Storage& storage, const std::vector<EmbeddedBoard>& boards, const std::vector<BoardSpec>& specs) {
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const auto& [name, codes] = boards[i];
    std::string digest = codeDigest(codes.privateCode);
    if (storage.createBoard(name, digest, codes.publicCode, specs[i].rules)) continue;
    // A board whose pair was lost (or a pair whose board was lost), or made by an earlier
    // version with other rules.
    if (!storage.replaceCodes(name, digest, codes.publicCode) || !storage.setRules(name, specs[i].rules))
      throw Error("cannot make the board " + name);
  }
}

}  // namespace

struct EmbeddedService::Impl {
  std::unique_ptr<Service> service;
  std::unique_ptr<HttpServer> http;  // after the service: stops before it goes
  std::vector<EmbeddedBoard> boards;
  std::string baseUrl;
  int port = 0;
};

EmbeddedService::EmbeddedService() : impl_(std::make_unique<Impl>()) {}
EmbeddedService::~EmbeddedService() = default;

std::unique_ptr<EmbeddedService> EmbeddedService::start(const fs::path& dataDir, const std::vector<BoardSpec>& boards,
                                                        LogFn log, std::shared_ptr<const Verifier> verifier) {
  try {
    return startOrThrow(dataDir, boards, std::move(log), std::move(verifier));
  } catch (const Error&) {
    throw;
  } catch (const std::exception& e) {  // a file system or JSON failure: the one kind callers catch
    throw Error(std::string("leaderboard: ") + e.what());
  }
}

std::unique_ptr<EmbeddedService> EmbeddedService::start(const fs::path& dataDir,
                                                        const std::vector<std::string>& boardNames, LogFn log) {
  std::vector<BoardSpec> specs;
  for (const auto& name : boardNames) specs.push_back({name, {}});
  return start(dataDir, specs, std::move(log));
}

std::unique_ptr<EmbeddedService> EmbeddedService::startOrThrow(const fs::path& dataDir,
                                                               const std::vector<BoardSpec>& specs, LogFn log,
                                                               std::shared_ptr<const Verifier> verifier) {
  std::unique_ptr<EmbeddedService> self(new EmbeddedService());
  Impl& m = *self->impl_;
  bool inMemory = dataDir.empty();

  auto kept = inMemory ? std::map<std::string, Codes>{} : readKeptCodes(dataDir / kCodesFile, log);
  bool madeCodes = false;
  std::vector<BoardSpec> listed;
  for (const auto& spec : specs) {
    if (self->codes(spec.name)) continue;  // listed twice
    auto it = kept.find(spec.name);
    madeCodes |= it == kept.end();
    m.boards.push_back({spec.name, it != kept.end() ? it->second : newCodes()});
    listed.push_back(spec);
  }
  if (madeCodes && !inMemory) {
    tw::makeOwnerOnlyFolders(dataDir);
    try {
      writeKeptCodes(dataDir / kCodesFile, m.boards);
    } catch (const Error& e) {  // the boards work this run; the next one makes new pairs
      if (log) log(std::string("leaderboard: ") + e.what() + "; the boards get new codes at the next start");
    }
  }

  auto make = [boards = m.boards, listed](Storage& s) { makeBoards(s, boards, listed); };
  ServiceSettings settings;
  settings.verifier = std::move(verifier);
  settings.verifyWorkers = 1;
  settings.verifyQueue = 1;  // one upload at a time: the other worker stays free for the rest
  if (inMemory) {
    m.service = std::make_unique<Service>(openStorage(":memory:"), log, Service::Clock{}, settings);
    make(m.service->storage());
  } else {
    // The database is opened by the first request, on the service's own thread: a lock held
    // by another program must not hold up the game that starts the service. One that cannot
    // be used now (a full disk, a lock) stays as it is: the service answers with errors and
    // tries it again at each request until the boards are back.
    fs::path file = dataDir / kDatabaseFile;
    m.service = std::make_unique<Service>(
        detail::reopeningStorage([file, log] { return openOrSetAside(file, log); }, make, log), log, Service::Clock{},
        settings);
  }

  // One player's requests: a refresh of every board at once is ten short requests, and an idle
  // kept-alive connection holds no worker. Two workers, not the shared service's sixteen threads
  // (each with its stack and its own malloc arena in the game's memory).
  m.http = std::make_unique<HttpServer>(*m.service, 2);
  m.port = m.http->bind({"127.0.0.1", 0});
  m.http->start();
  m.baseUrl = "http://127.0.0.1:" + std::to_string(m.port) + "/lb/";
  return self;
}

const std::string& EmbeddedService::baseUrl() const { return impl_->baseUrl; }
int EmbeddedService::port() const { return impl_->port; }
const std::vector<EmbeddedBoard>& EmbeddedService::boards() const { return impl_->boards; }

const Codes* EmbeddedService::codes(std::string_view boardName) const {
  for (const auto& b : impl_->boards) {
    if (b.name == boardName) return &b.codes;
  }
  return nullptr;
}

}  // namespace board
