// The campaign check: every campaign track played by the autopilot through the real input path,
// in fresh games, at each ball speed; tracks are shared out among worker processes.
#include "apps/tiltway/verify_campaign.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/automation/automation.h"
#include "engine/platform/app.h"
#include "game/autopilot/entrada_sobrepuesta.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/game.h"
#include "game/play/partida.h"

namespace tiltway {

namespace {

// Turns the command line into a list of (track, speed) jobs, plays each in a stage built for it
// alone, and prints a table whose outcome becomes the exit code. Options are parsed first and then
// only read, so a job's run depends on nothing but its track, its speed and those options. With
// one worker the jobs run in this process; with more, child processes play them and send each
// result back as a line of text, which the parent decodes and puts in its job's slot. The table
// therefore keeps the jobs' order, whichever worker finishes first.
struct CheckOptions {
  bool headless = false;
  std::filesystem::path assets;
  int first = 1, last = Partida::kPistasCampania;
  std::vector<float> speeds{1, 1.5f, 2};
  EsquemaControl scheme = EsquemaControl::Inclinacion;
  float frameSeconds = 1 / 30.f;  // real seconds per headless frame; physics keeps its 0.02 s step
  unsigned long long seed = 0x5eed;
  int jobs = 0;                // 0: one per core
  int maxFalls = 3;            // restarts allowed before a track counts as not finished
  float maxPlaySeconds = 300;  // match clock at which a track counts as not finished
  bool trace = false;
  std::string code;  // a map code to play instead of the campaign (a piece under test)
};

struct TrackRun {
  int track = 0;
  float speed = 0;
  bool won = false;
  float time = 0;  // the match clock at the finish, seconds of real play
  int coins = 0;
  int falls = 0;
  long frames = 0;
  std::string why;  // for a track not finished
};

// Reads "3-7" as 3 and 7, and a lone "5" as 5 to 5. Text that isn't a number reads as 0, so an
// empty value, "x" or "5-" fails the check below, as does a reversed range.
bool parseRange(const std::string& s, int& a, int& b) {
  const auto dash = s.find('-');
  char* end = nullptr;
  a = static_cast<int>(std::strtol(s.c_str(), &end, 10));
  b = dash == std::string::npos ? a : static_cast<int>(std::strtol(s.c_str() + dash + 1, &end, 10));
  return a >= 1 && b >= a && b <= Partida::kPistasCampania;
}

bool parseSpeeds(const std::string& s, std::vector<float>& out) {
  out.clear();
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    const float v = std::strtof(item.c_str(), nullptr);
    // Written as a negation so that NaN, which fails every comparison, is refused too. An empty
    // item, as in "1,,2", reads as 0 and is refused here.
    if (!(v >= 1 && v <= 2)) return false;
    out.push_back(v);
  }
  return !out.empty();
}

bool parseOptions(const std::vector<std::string>& args, CheckOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it, so the loop doesn't read a value as an option.
    // At the end of the line it gives an empty string, which the range, speed and scheme checks
    // refuse.
    auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
    if (a == "--verify-campaign") continue;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--trace")
      o.trace = true;
    else if (a == "--code")
      o.code = value();
    else if (a == "--assets")
      o.assets = value();
    else if (a == "--seed")
      o.seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--jobs")
      o.jobs = std::atoi(value().c_str());
    else if (a == "--frame-dt")
      o.frameSeconds = std::strtof(value().c_str(), nullptr);
    else if (a == "--tracks") {
      // The comma operator sets the message and then returns false; the other refusals here do the
      // same.
      if (!parseRange(value(), o.first, o.last)) return error = "--tracks takes A-B within 1-100", false;
    } else if (a == "--speeds") {
      if (!parseSpeeds(value(), o.speeds)) return error = "--speeds takes ball speeds from 1 to 2, e.g. 1,1.5,2", false;
    } else if (a == "--scheme") {
      const std::string v = value();
      if (v == "tilt")
        o.scheme = EsquemaControl::Inclinacion;
      else if (v == "touch")
        o.scheme = EsquemaControl::Tactil;
      else
        return error = "--scheme takes tilt or touch", false;
    } else
      return error = "unknown option " + a, false;
  }
  // Checked after the loop, once the value is final. A text that isn't a number reads as 0 and is
  // refused here, and the negated form catches NaN.
  if (!(o.frameSeconds > 0 && o.frameSeconds <= 0.1f)) return error = "--frame-dt takes seconds up to 0.1", false;
  return true;
}

tw::GameRuntime::Options freshGame(const CheckOptions& o, int track) {
  tw::GameRuntime::Options g = opcionesDelJuego(o.assets);
  // The seed depends on the track alone, not on the speed or the worker, so sharing the jobs out
  // differently doesn't change it. With the default, 0x5eed (24301), track 5 gets 24306 at every
  // speed.
  g.seed = o.seed + static_cast<unsigned long long>(track);
  return g;  // no data folder: the store lives in memory
}

// The real window: the device's input with the autopilot's hands laid over it.
class WindowStage : public EscenarioAutopiloto {
 public:
  WindowStage(const CheckOptions& o, int track) : runtime_(freshGame(o, track)) {
    tw::AppOptions a;
    a.assets = o.assets;
    app_ = std::make_unique<tw::App>(runtime_.engine(), a);
    touch_ = o.scheme == EsquemaControl::Tactil;
  }
  // The app and the overlay are both built on runtime_, so they go before it, the overlay first.
  // Keep runtime_ declared above them, since members are also destroyed in reverse order.
  ~WindowStage() override {
    overlay_.reset();
    app_.reset();
  }
  tw::GameRuntime& runtime() override { return runtime_; }
  // Must succeed before manos() is called, because the overlay that manos() dereferences is made
  // only here, after the window has opened and the scene has loaded. On failure it stays null.
  bool empezar(std::string& error) override {
    if (!app_->open(error) || !runtime_.loadScene(error)) return false;
    overlay_ = std::make_unique<EntradaSobrepuesta>(runtime_.input(), touch_);
    return true;
  }
  bool fotograma() override { return app_->frame(); }
  tw::ScriptedInput& manos() override { return overlay_->manos(); }

 private:
  tw::GameRuntime runtime_;
  std::unique_ptr<tw::App> app_;
  std::unique_ptr<EntradaSobrepuesta> overlay_;
  bool touch_ = false;
};

TrackRun playTrack(EscenarioAutopiloto& stage, int track, float speed, const CheckOptions& o) {
  PartidaAutopiloto p;
  p.pista = track;
  p.codigo = o.code;
  p.velocidad = speed;
  p.esquema = o.scheme;
  p.caidasMax = o.maxFalls;
  p.segundosMax = o.maxPlaySeconds;
  p.traza = o.trace;
  const ResultadoAutopiloto a = jugarConAutopiloto(stage, p);
  TrackRun r;
  r.track = track;
  r.speed = speed;
  r.won = a.terminada();
  // A track not finished reports 0 rather than the clock at which it was given up, so the time
  // column holds finishing times only.
  r.time = a.terminada() ? a.tiempo : 0;
  r.coins = a.monedas;
  r.falls = a.caidas;
  r.frames = a.fotogramas;
  r.why = a.motivo;
  return r;
}

// One result as one line, for example "12 1.5 1 48.200 30 0 1446 " for a finished run. The reason
// goes last because it may contain spaces, and the newline is what tells the parent that the line
// is whole. Field order must match decode().
std::string encode(const TrackRun& r) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%d %g %d %.3f %d %d %ld %s\n", r.track, r.speed, r.won ? 1 : 0, r.time, r.coins,
                r.falls, r.frames, r.why.c_str());
  return buf;
}

TrackRun decode(const std::string& line) {
  TrackRun r;
  std::istringstream in(line);
  int won = 0;
  in >> r.track >> r.speed >> won >> r.time >> r.coins >> r.falls >> r.frames;
  r.won = won != 0;
  // Skips the separating space and takes the rest of the line, spaces included. For a finished run
  // nothing is left and the reason stays empty.
  std::getline(in >> std::ws, r.why);
  return r;
}

struct Job {
  int track;
  float speed;
};

TrackRun runJob(const Job& j, const CheckOptions& o) {
  if (o.headless) {
    // The stage is local to the call, so the game ends with its job and the next one starts from
    // nothing.
    EscenarioSinVentana s(freshGame(o, j.track), o.frameSeconds);
    return playTrack(s, j.track, j.speed, o);
  }
  WindowStage s(o, j.track);
  return playTrack(s, j.track, j.speed, o);
}

void progress(std::size_t done, std::size_t total, const TrackRun& r) {
  std::fprintf(stderr, "[%3zu/%zu] track %d at %g: %s\n", done, total, r.track, r.speed,
               r.won ? "finished" : r.why.c_str());
}

// Shares the jobs out among `workers` child processes (each with its own game, so nothing is
// shared but the pipe it reports on); returns the results in the jobs' order.
std::vector<TrackRun> runParallel(const std::vector<Job>& jobs, const CheckOptions& o, int workers) {
  std::vector<TrackRun> results(jobs.size());
  // A worker's line carries no job number, so track and speed together lead back to the job's
  // slot.
  std::map<std::pair<int, float>, std::size_t> index;
  for (std::size_t i = 0; i < jobs.size(); ++i) index[{jobs[i].track, jobs[i].speed}] = i;
  struct Worker {
    pid_t pid;
    int fd;
    std::string buffer;
  };
  std::vector<Worker> ws;
  // Output still buffered at the fork would be copied into each child and could be printed more
  // than once.
  std::fflush(nullptr);
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // Worker w takes every workers-th job starting at its own number: with 4 workers, worker 1
      // plays jobs 1, 5, 9 and so on. Parent and children need no further talk about who plays
      // what.
      for (std::size_t i = static_cast<std::size_t>(w); i < jobs.size(); i += static_cast<std::size_t>(workers)) {
        const std::string line = encode(runJob(jobs[i], o));
        if (write(fds[1], line.data(), line.size()) < 0) break;
      }
      close(fds[1]);
      // Leaves without running the exit handlers or flushing the stdio buffers inherited from the
      // parent.
      _exit(0);
    }
    // The parent must drop its copy of the write end, or read() would never report the end of the
    // worker's output. Doing it before the next fork also keeps later children from inheriting it.
    close(fds[1]);
    ws.push_back({pid, fds[0], {}});
  }
  std::size_t done = 0;
  std::vector<bool> got(jobs.size(), false);
  while (!ws.empty()) {
    std::vector<pollfd> fds;
    for (auto& w : ws) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) break;
    // Runs backwards because a finished worker is erased inside the loop: only entries already
    // visited shift, so fds[k] and ws[k] still belong to the same worker.
    for (std::size_t k = ws.size(); k-- > 0;) {
      // A worker that has exited can show POLLHUP while its last lines are still in the pipe. Both
      // events therefore lead to a read, and the worker is dropped only once a read brings
      // nothing.
      if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(ws[k].fd, buf, sizeof buf);
      if (n > 0) {
        ws[k].buffer.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        // A read may end in the middle of a line or bring several at once. Whole lines are taken
        // out here, and the remainder waits in the buffer for the next read.
        while ((nl = ws[k].buffer.find('\n')) != std::string::npos) {
          const TrackRun r = decode(ws[k].buffer.substr(0, nl));
          ws[k].buffer.erase(0, nl + 1);
          auto it = index.find({r.track, r.speed});
          if (it == index.end()) continue;
          results[it->second] = r;
          got[it->second] = true;
          progress(++done, jobs.size(), r);
        }
        continue;
      }
      close(ws[k].fd);
      int status = 0;
      // Collects the exited child so that it doesn't remain as a zombie. Its status isn't used: a
      // job that sent no line is what shows a failure.
      waitpid(ws[k].pid, &status, 0);
      ws.erase(ws.begin() + static_cast<long>(k));
    }
  }
  // Jobs without a result, such as those left when a worker crashed, are recorded as not finished,
  // so they appear in the table and make the exit code 1.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!got[i]) results[i] = {jobs[i].track, jobs[i].speed, false, 0, 0, 0, 0, "the worker playing it stopped"};
  return results;
}

void printResults(const std::vector<TrackRun>& results, double wallSeconds, int workers) {
  std::printf("track  speed  result        time  coins  falls\n");
  int won = 0;
  double playSeconds = 0;
  // Points into results, which outlives this list, so that the failures can be repeated together
  // below the table.
  std::vector<const TrackRun*> lost;
  for (const TrackRun& r : results) {
    std::printf("%5d  %5.1f  %-12s %5.1fs  %5d  %5d%s%s\n", r.track, r.speed, r.won ? "finished" : "NOT FINISHED",
                r.time, r.coins, r.falls, r.won ? "" : "  ", r.won ? "" : r.why.c_str());
    if (r.won)
      ++won, playSeconds += r.time;
    else
      lost.push_back(&r);
  }
  std::printf("summary: %d of %zu runs finished, %zu not finished; %.0f s of play in %.1f s (%d jobs)\n", won,
              results.size(), lost.size(), playSeconds, wallSeconds, workers);
  for (const TrackRun* r : lost)
    std::printf("not finished: track %d at ball speed %g: %s\n", r->track, r->speed, r->why.c_str());
  std::printf("campaign: %d passed, %zu failed\n", won, lost.size());
  std::fflush(stdout);
}

}  // namespace

bool wantsCampaignCheck(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--verify-campaign") != args.end();
}

int runCampaignCheck(const std::vector<std::string>& args, const char* argv0) {
  CheckOptions o;
  std::string error;
  if (!parseOptions(args, o, error)) {
    std::fprintf(stderr, "tiltway --verify-campaign: %s\n", error.c_str());
    return 2;
  }
  if (o.assets.empty()) o.assets = tw::findAssets(argv0);
  std::vector<Job> jobs;
  // The track number still picks the seed and labels the row. Without --tracks that is track 1, so
  // the default speeds give three jobs.
  if (!o.code.empty()) o.last = o.first;  // one code, played once per speed
  // Speeds vary fastest: --tracks 3-4 at the default speeds gives track 3 at 1, 1.5 and 2, then
  // track 4 at the same three. The table is printed in this order.
  for (int t = o.first; t <= o.last; ++t)
    for (float s : o.speeds) jobs.push_back({t, s});
  const auto started = std::chrono::steady_clock::now();
  int workers = 1;
  std::vector<TrackRun> results;
  if (o.headless) {
    // hardware_concurrency() may return 0 when the count isn't known, hence the floor of 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more workers than jobs, so none starts with nothing to play. The parser refuses empty
    // ranges and speed lists, so there is at least one job and the clamp's bounds are in order.
    // With 8 cores and 3 jobs, 3 workers start.
    workers = std::clamp(o.jobs > 0 ? o.jobs : cores, 1, static_cast<int>(jobs.size()));
  }
  if (workers > 1) {
    results = runParallel(jobs, o, workers);
  } else {
    // Window runs come here too, since workers stays 1 without --headless: one window at a time,
    // in this process.
    for (const Job& j : jobs) {
      results.push_back(runJob(j, o));
      progress(results.size(), jobs.size(), results.back());
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  printResults(results, wall, workers);
  return std::all_of(results.begin(), results.end(), [](const TrackRun& r) { return r.won; }) ? 0 : 1;
}

}  // namespace tiltway
