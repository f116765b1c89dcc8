// The uploads of verified boards: their form, the checks that cost nothing, and the pool of
// workers that plays their runs.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "board/detail/verification.h"
#include "engine/core/base64.h"

namespace board::detail {
namespace {

// No block of the game holds more tracks than the campaign.
constexpr std::size_t kMaxRuns = 100;

// Answers 422 with `why` after "ERROR ". The checks made before playing and the verdict on the
// played runs both end here; only a full queue answers otherwise.
Reply refused(std::string why) { return Reply{422, "ERROR " + std::move(why)}; }

// Counts runs from 1 for the reader, while `index` counts from 0: runName(2, 7) gives "run 3
// (track 7)".
std::string runName(std::size_t index, int track) {
  return "run " + std::to_string(index + 1) + " (track " + std::to_string(track) + ")";
}

}  // namespace

// Turns the body into an Upload, or returns nullopt with the reason in `why`. Each refusal uses
// the comma operator: it sets `why`, then returns nullopt. Nothing is played or looked up here,
// only the form is checked.
std::optional<Upload> parseUpload(std::string_view body, std::string& why) {
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next check
  // turns into a refusal.
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return why = "the upload is not a JSON object", std::nullopt;
  // The pointer reaches into `doc`, so it holds only while `doc` lives and is unchanged; null
  // means the key is absent.
  auto field = [&](const char* name) -> const nlohmann::json* {
    auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
  };
  const auto* name = field("name");
  const auto* code = field("code");
  const auto* seconds = field("seconds");
  const auto* replays = field("replays");
  if (!name || !name->is_string()) return why = "the upload needs a \"name\" text", std::nullopt;
  // Accepts only JSON integers, so 245.0 is refused as well as "245". The upper bound makes the
  // later casts to 32 bits lossless.
  auto wholeIn = [](const nlohmann::json* v, std::int64_t min) {
    return v && v->is_number_integer() && v->get<std::int64_t>() >= min && v->get<std::int64_t>() <= INT32_MAX;
  };
  if (!wholeIn(code, 0)) return why = "the upload needs a \"code\" from 0 to 2147483647", std::nullopt;
  if (!wholeIn(seconds, 1)) return why = "the upload needs \"seconds\" from 1 to 2147483647", std::nullopt;
  if (!replays || !replays->is_array() || replays->empty() || replays->size() > kMaxRuns)
    return why = "the upload needs \"replays\": from 1 to " + std::to_string(kMaxRuns) + " replay files", std::nullopt;
  Upload u;
  u.name = name->get<std::string>();
  u.code = static_cast<std::int32_t>(code->get<std::int64_t>());
  u.seconds = static_cast<std::int32_t>(seconds->get<std::int64_t>());
  for (const auto& r : *replays) {
    std::optional<std::string> bytes;
    if (r.is_string()) bytes = tw::base64Decode(r.get_ref<const std::string&>());
    // An entry that is no text, does not decode or decodes to nothing ends the parse. Only good
    // replays are pushed, so size() + 1 is the number of the failing one.
    if (!bytes || bytes->empty())
      return why = "replay " + std::to_string(u.replays.size() + 1) + " is not a file in base64", std::nullopt;
    u.replays.push_back(std::move(*bytes));
  }
  return u;
}

// One upload being played, shared by the waiting verify() and the jobs of its runs. `results`,
// `play` and the replays use the same index. Once the jobs are queued, `results` and `left` are
// touched under the pool's mutex_ until `left` is 0.
struct VerificationPool::Batch {
  // Not owned: it points at the argument of verify(), which stays blocked until every run is
  // accounted for.
  const Upload* upload = nullptr;
  std::vector<RunCheck> results;
  std::vector<double> play;  // what each run claims to hold
  // Runs without a result yet; whoever brings it to 0 wakes verify().
  std::size_t left = 0;
  std::condition_variable done;
};

// At least one worker is started even when `workers` is 0 or less, which also keeps the division
// in retryAfterSeconds() sound. The threads start in the body, after the members that work() reads
// are initialised.
VerificationPool::VerificationPool(std::shared_ptr<const Verifier> verifier, int workers, std::size_t queue,
                                   std::chrono::milliseconds timeLimit)
    : verifier_(std::move(verifier)), queue_(queue), timeLimit_(timeLimit), workerCount_(std::max(1, workers)) {
  for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
}

VerificationPool::~VerificationPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Uploads still waiting are answered: the runs nobody played prove nothing.
    for (Job& job : jobs_) {
      // `ok` keeps its default of false, so verify() refuses the upload with this reason.
      job.batch->results[job.index].reason = "the service stopped before playing it";
      if (--job.batch->left == 0) job.batch->done.notify_all();
    }
    jobs_.clear();
  }
  ready_.notify_all();
  // A worker in the middle of a run finishes it and records the result before it sees stopping_,
  // so joining can take as long as that run.
  for (auto& w : workers_) w.join();
}

std::size_t VerificationPool::inFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

// Estimates when the waiting play will be done: 300 s of play at a cost of 0.05 s each over 4
// workers is 3.75, so 4 is answered. The result stays between 1 s and an hour. It takes no lock;
// verify() calls it with mutex_ held.
int VerificationPool::retryAfterSeconds() const {
  double wait = playSecondsWaiting_ * costPerPlaySecond_ / workerCount_;
  return static_cast<int>(std::clamp(std::ceil(wait), 1.0, 3600.0));
}

// Returns nullopt when every run proves the claim, otherwise the reply to send. Blocks the calling
// thread until the workers have played all the runs.
std::optional<Reply> VerificationPool::verify(std::string_view board, const Upload& upload) {
  // What the replays claim, read without playing them: a wrong upload costs nothing.
  const std::vector<int> tracks = verifier_->tracksOf(board);
  if (tracks.empty()) return refused("the game has no tracks for the board " + std::string(board));
  // Equal counts, tracks of this board only and no track twice together mean one run for each
  // track. With tracks 1, 2 and 3, an upload of 1, 2, 2 passes here and fails at its third run.
  if (upload.replays.size() != tracks.size())
    return refused("the board takes the best run of each of its " + std::to_string(tracks.size()) +
                   " tracks; the upload holds " + std::to_string(upload.replays.size()));
  std::vector<RunCheck> claimed;
  std::set<int> seen;
  // 64 bits, so that adding many 32-bit times cannot overflow before the comparison with the
  // claim.
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < upload.replays.size(); ++i) {
    RunCheck c = verifier_->inspect(upload.replays[i]);
    if (!c.ok) return refused("run " + std::to_string(i + 1) + ": " + c.reason);
    if (std::find(tracks.begin(), tracks.end(), c.track) == tracks.end())
      return refused(runName(i, c.track) + " is of a track this board does not take");
    if (!seen.insert(c.track).second) return refused(runName(i, c.track) + ": a second run of that track");
    sum += c.seconds;
    claimed.push_back(std::move(c));
  }
  if (sum != upload.seconds)
    return refused("the runs add up to " + std::to_string(sum) + " s, the upload claims " +
                   std::to_string(upload.seconds) + " s");

  auto batch = std::make_shared<Batch>();
  batch->upload = &upload;
  batch->results.resize(upload.replays.size());
  for (const RunCheck& c : claimed) batch->play.push_back(c.playSeconds);
  batch->left = upload.replays.size();
  std::unique_lock lock(mutex_);
  // The limit counts uploads, not runs, and includes those being played. The check and the
  // increment happen under one lock, so two callers cannot both take the last place.
  if (inFlight_ >= queue_) {
    Reply busy{503, "ERROR the verifiers are busy; try again later"};
    busy.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds()));
    return busy;
  }
  ++inFlight_;
  for (std::size_t i = 0; i < upload.replays.size(); ++i) {
    jobs_.push_back(Job{batch, i});
    // Adds the claimed play; work() takes the same amount off once the run is done.
    playSecondsWaiting_ += batch->play[i];
  }
  ready_.notify_all();
  // Waiting releases mutex_, which the workers need to take jobs and store results, and holds it
  // again on return.
  batch->done.wait(lock, [&] { return batch->left == 0; });
  --inFlight_;
  // With `left` at 0 no worker writes to this batch any more, so the results can be read without
  // the lock.
  lock.unlock();

  for (std::size_t i = 0; i < batch->results.size(); ++i) {
    const RunCheck& r = batch->results[i];
    if (!r.ok) return refused(runName(i, claimed[i].track) + ": " + r.reason);
    // A run that plays to its end must still match its claim: one inspected as 40 s on track 3 but
    // played to 41 s is refused.
    if (r.track != claimed[i].track || r.seconds != claimed[i].seconds)
      return refused(runName(i, claimed[i].track) + " played to " + std::to_string(r.seconds) + " s on track " +
                     std::to_string(r.track) + ", not what it says");
  }
  return std::nullopt;
}

// Each worker's loop: it holds mutex_ except while playing, so several runs can be played at once.
void VerificationPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping comes before any job; the destructor has already answered and cleared those that
    // waited.
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    // Valid without the lock, because this run is still counted in `left` and so verify() cannot
    // have returned.
    const std::string& replay = job.batch->upload->replays[job.index];
    auto started = std::chrono::steady_clock::now();
    RunCheck result = verifier_->play(replay, started + timeLimit_);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    lock.lock();
    // A moving average of real seconds per second of play, a fifth of it from the newest run: from
    // 0.10, a 60 s run played in 3 s (0.05) gives 0.09. Failed and very short runs are left out.
    if (result.ok && result.playSeconds > 1)
      costPerPlaySecond_ = 0.8 * costPerPlaySecond_ + 0.2 * took / result.playSeconds;
    // Rounding in sums of doubles could leave this slightly below zero.
    playSecondsWaiting_ = std::max(0.0, playSecondsWaiting_ - job.batch->play[job.index]);
    job.batch->results[job.index] = std::move(result);
    if (--job.batch->left == 0) job.batch->done.notify_all();
  }
}

}  // namespace board::detail
