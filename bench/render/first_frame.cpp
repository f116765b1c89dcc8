// Cold start to the first presented frame, memory at that point, and the idle frame rate.
//   first_frame [--launched-ns N] [--fps SECONDS] [--screenshot FILE] [--window WxH]
//               [--scene match|sky]   (sky: only the camera, for the floor of a frame's cost)
// --fps measures drawn frames per second at the shell's pacing (the scene turns a little each
// frame, so that each one is drawn): add --uncapped for the renderer's
// own speed. --launched-ns is the wall clock (CLOCK_REALTIME, ns) at which the caller started the program,
// so the figure includes loading the program itself; run_first_frame.sh passes it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/render/demo_scene.h"
#include "engine/platform/app.h"

namespace {

long long wallNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  long long mainNs = wallNs();
  std::vector<std::string> args(argv + 1, argv + argc);
  tw::AppOptions options = tw::AppOptions::fromArgs(args);
  long long launchedNs = 0;
  double fpsSeconds = 0;
  std::string shot, scene = "match";
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--launched-ns")
      launchedNs = std::stoll(args[i + 1]);
    else if (args[i] == "--fps")
      fpsSeconds = std::stod(args[i + 1]);
    else if (args[i] == "--screenshot")
      shot = args[i + 1];
    else if (args[i] == "--scene")
      scene = args[i + 1];
  }

  tw::Engine engine;
  tw::registerWidgets(engine);
  tw::registerRender(engine);
  if (scene == "sky")
    engine.scene().create("Camara").addComponent<tw::Camera>();
  else if (scene == "clear")
    engine.scene().create("Camara").addComponent<tw::Camera>().clearFlags = "color";
  else
    tw::bench::buildDemoScene(engine);
  tw::App app(engine, options);
  std::string error;
  if (!app.open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!shot.empty()) app.platform().captureScreenshot(shot);
  app.frame();
  long long firstNs = wallNs();
  std::printf("first frame: %.1f ms after main", static_cast<double>(firstNs - mainNs) / 1e6);
  if (launchedNs) std::printf(", %.1f ms after launch", static_cast<double>(firstNs - launchedNs) / 1e6);
  std::printf("\npeak memory at first frame: %.1f MB\n", peakMegabytes());

  if (fpsSeconds > 0) {
    auto start = std::chrono::steady_clock::now();
    long frames = 0;
    long drawnBefore = app.presentedFrames();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < fpsSeconds) {
      tw::bench::tiltDemoScene(engine, ++frames);  // a new picture each frame, or nothing is drawn
      app.frame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long drawn = app.presentedFrames() - drawnBefore;
    tw::Vec2 fb = app.framebufferSize();
    if (drawn < frames) {
      // Counting frames that were not drawn would report the loop's speed as the renderer's.
      std::printf("not measured: only %ld of %ld frames were drawn\n", drawn, frames);
      return 1;
    }
    std::printf("%s frames per second at %dx%d: %.1f\n", options.uncapped ? "uncapped" : "paced",
                static_cast<int>(fb.x), static_cast<int>(fb.y), static_cast<double>(drawn) / seconds);
  }
  return 0;
}
