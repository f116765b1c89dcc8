// The durability loop: a child process plays a save-heavy game on the settings store (victories,
// checkpoint purchases, settings, editor slots, each one save) and is killed with SIGKILL at a
// random moment, often in the middle of a save or while opening the file; then every saved value
// is checked against a model of the game replayed to the last save in the file.
//
//   store_durability [--kills N] [--dir DIR] [--seed S] [--max-delay-ms MS]
//
// Fails (exit 1) at the first lost save, half save, set-aside file or wrong value. Prints the
// figures at the end. Not a test: scripts/durability runs it, docs/robustness.md has the figures.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <variant>

#include "engine/store/store.h"

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;
using Game = std::map<std::string, Value>;

// Save number `i` of the played game: what it writes, given the game so far.
void play(Game& g, int i) {
  auto intOf = [&](const char* k, int def) {
    auto it = g.find(k);
    return it == g.end() ? def : std::get<int>(it->second);
  };
  g["paso"] = i;
  switch (i % 4) {
    case 0: {  // a won track: record, unlock and coins together
      const int track = std::min(100, intOf("MdesBlo", 1));
      g["RecordInt" + std::to_string(track)] = 30 + i % 90;
      g["MdesBlo"] = std::min(101, track + 1);
      g["Puntos"] = intOf("Puntos", 0) + 10 * track;
      break;
    }
    case 1:  // a checkpoint bought
      if (intOf("Puntos", 0) >= 5) g["Puntos"] = intOf("Puntos", 0) - 5;
      break;
    case 2:  // the settings menu
      g["VRot"] = 6.f + static_cast<float>(i % 10) / 10.f;
      g["vBola"] = i % 3 == 0 ? 1.f : 1.5f;
      g["idioma"] = i % 2;
      break;
    default:  // an editor slot and a ticket
      g["ranura" + std::to_string(1 + i % 5)] = "4-11;13." + std::to_string(i % 12) + ".14.";
      g["billetes"] = intOf("billetes", 0) + 1;
      break;
  }
}

void write(tw::SettingsStore& s, const Game& before, const Game& after) {
  for (const auto& [k, v] : after) {
    auto it = before.find(k);
    if (it != before.end() && it->second == v) continue;
    if (const int* n = std::get_if<int>(&v))
      s.setInt(k, *n);
    else if (const float* f = std::get_if<float>(&v))
      s.setFloat(k, *f);
    else
      s.setText(k, std::get<std::string>(v));
  }
}

Game replay(int upTo) {
  Game g;
  for (int i = 1; i <= upTo; ++i) play(g, i);
  return g;
}

// The child: opens the store as the game does and saves one step after another, telling the
// parent each save that returned.
[[noreturn]] void player(const fs::path& dir, int ackFd) {
  tw::DataFolderLock lock(dir);
  if (!lock.held()) _exit(10);
  auto s = tw::SettingsStore::open(tw::settingsFile(dir), {});
  int i = s->getInt("paso", 0);
  Game g = replay(i);
  for (;;) {
    Game next = g;
    play(next, ++i);
    write(*s, g, next);
    if (!s->save()) _exit(11);
    g = std::move(next);
    if (::write(ackFd, &i, sizeof i) != sizeof i) _exit(12);
  }
}

std::string check(const fs::path& dir, int acked, int& stored) {
  tw::DataFolderLock lock(dir);
  if (!lock.held()) return "the killed game left the folder locked: " + lock.message();
  std::string logged;
  auto s = tw::SettingsStore::open(tw::settingsFile(dir), [&](const std::string& l) { logged += l + "\n"; });
  if (!logged.empty()) return "opening after the kill logged: " + logged;
  stored = s->getInt("paso", 0);
  if (stored < acked)
    return "lost a save: " + std::to_string(acked) + " returned, the file holds " + std::to_string(stored);
  if (stored > acked + 1) return "the file holds save " + std::to_string(stored) + ", never made";
  const Game want = replay(stored);
  for (const auto& [k, v] : want) {
    bool same = false;
    if (const int* n = std::get_if<int>(&v))
      same = s->typeOf(k) == tw::SettingType::Int && s->getInt(k, 0) == *n;
    else if (const float* f = std::get_if<float>(&v))
      same = s->typeOf(k) == tw::SettingType::Float && s->getFloat(k, 0) == *f;
    else
      same = s->typeOf(k) == tw::SettingType::Text && s->getText(k, "") == std::get<std::string>(v);
    if (!same) return "save " + std::to_string(stored) + ": " + k + " has the wrong value (half a save?)";
  }
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      return "a file was set aside: " + e.path().string();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 1000;
  fs::path dir;
  unsigned seed = 20261223;
  int maxDelayMs = 40;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string opt = argv[a], val = argv[a + 1];
    if (opt == "--kills")
      kills = std::atoi(val.c_str());
    else if (opt == "--dir")
      dir = val;
    else if (opt == "--seed")
      seed = static_cast<unsigned>(std::strtoul(val.c_str(), nullptr, 10));
    else if (opt == "--max-delay-ms")
      maxDelayMs = std::atoi(val.c_str());
    else {
      std::fprintf(stderr, "store_durability: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  if (dir.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "tw-durability-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    dir = tmpl;
  }
  fs::create_directories(dir);
  std::mt19937 rng(seed);
  long long returned = 0;
  int duringOpen = 0, inFlight = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 1; k <= kills; ++k) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const int before = [&] {
      auto s = tw::SettingsStore::open(tw::settingsFile(dir), {});
      return s->getInt("paso", 0);
    }();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      close(fds[0]);
      player(dir, fds[1]);
    }
    close(fds[1]);
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxDelayMs * 1000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "kill %d: the game ended by itself (status %d)\n", k, WEXITSTATUS(status));
      return 1;
    }
    int acked = before, v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) acked = v;
    close(fds[0]);
    int stored = 0;
    const std::string fault = check(dir, acked, stored);
    if (!fault.empty()) {
      std::fprintf(stderr, "kill %d: %s\n", k, fault.c_str());
      return 1;
    }
    returned += acked - before;
    if (acked == before) ++duringOpen;
    if (stored == acked + 1) ++inFlight;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kills: %d in %.1f s (random moments up to %d ms after the start)\n", kills, seconds, maxDelayMs);
  std::printf("saves returned: %lld, lost: 0, half saves: 0, files set aside: 0, wrong values: 0\n", returned);
  std::printf("kills before the first save returned: %d; kills after a save was durable but before it returned: %d\n",
              duringOpen, inFlight);
  std::printf("durability: %d kills, every saved value checked\n", kills);
  return 0;
}
