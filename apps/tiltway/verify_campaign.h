#pragma once
// The campaign check: plays every campaign track with the autopilot, from a fresh game kept in
// memory, at each ball speed, and tells which tracks can be finished.
//
//   tiltway --headless --verify-campaign [--tracks A-B] [--speeds 1,1.5,2] [--jobs N]
//           [--scheme tilt|touch] [--frame-dt S] [--seed N] [--trace] [--code MAPCODE]
//
// One line per track and speed on standard output (track, speed, result, time, coins, falls),
// then a summary; progress on standard error. Exit code 0 when every track was finished, 1 when
// one was not, 2 for bad options. Without --headless the tracks are played in the window.
// --code plays one map code instead (a piece under test); --trace follows the ball on stderr.

#include <string>
#include <vector>

namespace tiltway {

bool wantsCampaignCheck(const std::vector<std::string>& args);
// Runs the check with the command line's own options; returns the exit code.
int runCampaignCheck(const std::vector<std::string>& args, const char* argv0);

}  // namespace tiltway
