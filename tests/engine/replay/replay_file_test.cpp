// The replay file: what is written reads back the same, and a file that is not exactly what
// was written (one byte changed, cut short, longer, another format version) is refused with
// its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

#include "engine/replay/replay.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

Replay sample() {
  Replay r;
  r.info.mapCode = "3-1;13.0.4.12.14.";
  r.info.track = 7;
  r.info.kind = 0;
  r.info.ballSpeed = 1.5f;
  r.info.seed = 0x0123456789abcdefull;
  r.info.screenSize = {845, 390};
  r.info.settings = {{"Gyro", "1"}, {"slider.VeRot", "6"}};
  r.result = {true, 12.3456f, 3, 0xfeedfacecafebeefull};
  ReplayInput still;
  ReplayInput tilted{{0.25f, -0.1f, -0.96f}, {}};
  ReplayInput drag{{0, 0, -1}, {Touch{0, TouchPhase::Moved, {400.5f, 120}, {3.25f, -1}}}};
  for (int i = 0; i < 50; ++i) r.frames.push_back(still);
  for (int i = 0; i < 7; ++i) r.frames.push_back(tilted);
  r.frames.push_back(drag);
  for (int i = 0; i < 20; ++i) r.frames.push_back(i % 2 ? tilted : still);
  for (int i = 0; i < 9; ++i)
    r.path.push_back({0.01f * static_cast<float>(i * i), 1, -0.5f + 0.07f * static_cast<float>(i)});
  r.path.push_back({-3000.42f, 12.5f, 800});  // put back far away
  r.events = {{10, "ContainerMenuPartidas.pausar"},
              {10, "ContainerMenuPartidas.reanudar"},
              {60, "ContainerMenuPartidas.pausar"},
              {78, "WayPoints.generarWayPoint"}};
  return r;
}

void expectSame(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.info.mapCode, b.info.mapCode);
  EXPECT_EQ(a.info.track, b.info.track);
  EXPECT_EQ(a.info.ballSpeed, b.info.ballSpeed);
  EXPECT_EQ(a.info.seed, b.info.seed);
  EXPECT_EQ(a.info.frameSeconds, b.info.frameSeconds);
  EXPECT_EQ(a.info.screenSize, b.info.screenSize);
  EXPECT_EQ(a.info.settings, b.info.settings);
  EXPECT_EQ(a.result.time, b.result.time);
  EXPECT_EQ(a.result.coins, b.result.coins);
  EXPECT_EQ(a.result.stateHash, b.result.stateHash);
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (std::size_t i = 0; i < a.frames.size(); ++i) EXPECT_TRUE(a.frames[i] == b.frames[i]) << "step " << i;
  ASSERT_EQ(a.events.size(), b.events.size());
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    EXPECT_EQ(a.events[i].beforeFrame, b.events[i].beforeFrame);
    EXPECT_EQ(a.events[i].name, b.events[i].name);
  }
  if (b.version < 3) return;  // no path before version 3
  ASSERT_EQ(a.path.size(), b.path.size());
  for (std::size_t i = 0; i < a.path.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.path[i][k], b.path[i][k], kReplayPathGrid / 2) << "place " << i;
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
  const Replay r = sample();
  std::string why;
  auto back = decodeReplay(encodeReplay(r), why);
  ASSERT_TRUE(back) << why;
  expectSame(r, *back);
}

TEST(ReplayFile, StillStepsCostAlmostNothing) {
  Replay r = sample();
  r.events.clear();
  r.frames.clear();
  const std::size_t none = encodeReplay(r).size();
  r.frames.assign(60 * 60, ReplayInput{});  // a minute with the phone held still
  EXPECT_LT(encodeReplay(r).size(), none + 20);
}

// Fingers as a phone gives them, in whole pixels (and a few not), one, two, none, down, moving
// and lifted, over a changing tilt: every step reads back exactly, in this format and the old.
TEST(ReplayFile, EveryStepReadsBackInEitherFormat) {
  Replay r = sample();
  r.frames.clear();
  Vec2 a{300, 100}, b{900, 200};
  for (int i = 0; i < 400; ++i) {
    ReplayInput in;
    in.acceleration = {0.01f * static_cast<float>(i % 7), 0, -1};
    const int phase = i % 50;
    if (phase < 40) {
      const Vec2 step{static_cast<float>((i * 7) % 5 - 2), static_cast<float>((i / 3) % 3 - 1)};
      a += step;
      in.touches.push_back(
          {3, phase == 0 ? TouchPhase::Began : (phase == 39 ? TouchPhase::Ended : TouchPhase::Moved), a, step});
    }
    if (phase > 20 && phase < 30) {
      b += Vec2{-4, 2};
      in.touches.push_back({8, TouchPhase::Moved, b, {-4, 2}});
    }
    if (i == 123) in.touches.push_back({1, TouchPhase::Stationary, {10.25f, 7.5f}, {0.5f, 0}});
    if (i == 124) in.touches.push_back({1, TouchPhase::Moved, {11, 8}, {0.75f, 0.5f}});
    if (i == 200) in.touches.push_back({2, TouchPhase::Moved, {-5, 1e9f}, {0, 0}});  // far off: raw
    r.frames.push_back(in);
  }
  for (std::uint32_t version : {kReplayOldestVersion, kReplayFormatVersion}) {
    r.version = version;
    std::string why;
    auto back = decodeReplay(encodeReplay(r), why);
    ASSERT_TRUE(back) << "version " << version << ": " << why;
    expectSame(r, *back);
  }
}

// A finger dragged across the screen for a minute, a few pixels a step at an uneven pace,
// costs a few hundred bytes; the old format paid twenty bytes a step for it.
TEST(ReplayFile, DraggingFingerIsCheap) {
  Replay r = sample();
  r.events.clear();
  r.frames.clear();
  const std::size_t none = encodeReplay(r).size();
  Vec2 at{640, 180};
  for (int i = 0; i < 60 * 60; ++i) {
    const Vec2 step{static_cast<float>((i / 40) % 3 - 1), static_cast<float>((i / 90) % 5 - 2)};
    at += step;
    r.frames.push_back({{0, 0, -1}, {Touch{0, i == 0 ? TouchPhase::Began : TouchPhase::Moved, at, step}}});
  }
  EXPECT_LT(encodeReplay(r).size(), none + 600);
}

// As text, inside a message as a share sheet carries it, a replay reads back whole; a text cut
// short or edited is refused as the file would be.
TEST(ReplayFile, TravelsAsText) {
  const std::string texto = replayToText(sample());
  ASSERT_EQ(texto.rfind(kReplayTextPrefix, 0), 0u);
  EXPECT_EQ(texto.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_:",
                                    kReplayTextPrefix.size()),
            std::string::npos);
  std::string why;
  auto back = replayFromText("My best run on track 7!\n" + texto + "\nbeat it", why);
  ASSERT_TRUE(back) << why;
  expectSame(sample(), *back);
  EXPECT_FALSE(replayFromText(texto.substr(0, texto.size() - 8), why));
  EXPECT_NE(why.find("cut short"), std::string::npos) << why;
  std::string editado = texto;
  editado[40] = editado[40] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(replayFromText(editado, why));
  EXPECT_FALSE(replayFromText("3-1;13.0.4.12.14.", why));
  EXPECT_NE(why.find("no replay"), std::string::npos) << why;
}

// Every single byte changed, anywhere in the file, is caught.
TEST(ReplayFile, AnyByteChangedIsRefused) {
  const std::string good = encodeReplay(sample());
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    std::string why;
    EXPECT_FALSE(decodeReplay(bad, why)) << "byte " << i;
    EXPECT_FALSE(why.empty());
  }
}

TEST(ReplayFile, RefusesWithItsReason) {
  const std::string good = encodeReplay(sample());
  Replay other = sample();
  other.version = kReplayFormatVersion + 1;
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"another file", std::string("PNG\x89 and more bytes of it"), "not a replay file"},
      {"cut short", good.substr(0, good.size() - 5), "cut short"},
      {"a byte added", good + "x", "cut short or has bytes added"},
      {"another version", encodeReplay(other), "format version " + std::to_string(kReplayFormatVersion + 1)},
      {"a byte changed",
       [&] {
         std::string b = good;
         b[20] ^= 0x40;
         return b;
       }(),
       "checksum"},
      {"too large", std::string("TWRP") + std::string(kReplayMaxBytes, '\0'), "too large"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(decodeReplay(c.bytes, why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

class ReplayFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tw-replay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ReplayFolder, WritesOwnerOnlyAndWholeOrNothing) {
  const fs::path file = dir / "track-007.twr";
  std::string error;
  ASSERT_TRUE(writeReplayFile(file, sample(), error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  Replay back;
  std::string why;
  ASSERT_EQ(readReplayFile(file, back, why), ReplayRead::Ok) << why;
  expectSame(sample(), back);
  // A folder that is not there: nothing is written, and the reason says where.
  EXPECT_FALSE(writeReplayFile(dir / "missing" / "x.twr", sample(), error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST_F(ReplayFolder, DamagedFileIsSetAsideNeverDeleted) {
  const fs::path file = dir / "track-001.twr";
  EXPECT_EQ(
      [&] {
        Replay r;
        std::string w;
        return readReplayFile(file, r, w);
      }(),
      ReplayRead::Missing);
  std::ofstream(file) << "TWRP but nothing else that a replay has";
  Replay r;
  std::string why;
  EXPECT_EQ(readReplayFile(file, r, why), ReplayRead::Damaged);
  const fs::path aside = setReplayAside(file);
  ASSERT_FALSE(aside.empty());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(aside));
  EXPECT_EQ(aside.filename().string().rfind("track-001.twr.corrupt-", 0), 0u) << aside;
  // A second damaged file in the same second gets a name of its own.
  std::ofstream(file) << "again";
  const fs::path second = setReplayAside(file);
  EXPECT_NE(second, aside);
  EXPECT_TRUE(fs::exists(second));
}

}  // namespace
}  // namespace tw
