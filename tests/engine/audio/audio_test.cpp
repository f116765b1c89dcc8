// The sound service without a device: what it plays is what a player would hear.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"

namespace tw {
namespace {

struct Sounds : ::testing::Test {
  // Declared before audio, whose log callback writes here, so it outlives the service.
  std::vector<std::string> logged;
  Audio audio{[this](const std::string& l) { logged.push_back(l); }};
  void SetUp() override { audio.load(std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets"); }
};

TEST_F(Sounds, PlaysByNameAndIgnoresUnknownNamesWithOneLogLine) {
  audio.play("click");
  audio.play("victoria");
  audio.play("trompeta");
  audio.play("trompeta");
  EXPECT_EQ(audio.played(), (std::vector<std::string>{"click", "victoria"}));
  // The second unknown play adds no line, so a name asked for again and again cannot fill the log.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("trompeta"), std::string::npos);
}

TEST_F(Sounds, MuteAndVolumeZeroSilenceEverything) {
  audio.setMuted(true);
  audio.play("click");
  audio.setMuted(false);
  audio.setVolume(0);
  audio.play("moneda");
  audio.setVolume(0.5f);
  audio.play("premio");
  // click fell under the mute and moneda under volume 0, and neither is made up for later.
  EXPECT_EQ(audio.played(), (std::vector<std::string>{"premio"}));
  // Volume is capped at 1, so 7 comes back as 1.
  audio.setVolume(7);
  EXPECT_EQ(audio.volume(), 1);
}

TEST_F(Sounds, EveryNameOfTheTableHasAReadableFile) {
  // Names are written out here, so a sound added to the service is checked once it is added to
  // this list too.
  for (const char* name : {"click", "moneda", "punto_control", "caida", "premio", "victoria"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets" / "sounds" /
                                        (std::string(name) + ".wav")));
  }
}

TEST(AudioSources, PlayWhenSwitchedOnAgainNotWhenTheSceneWakes) {
  Engine engine;
  Audio audio;
  audio.load(std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets");
  engine.provide<Audio>(&audio);
  GameObject& fanfare = engine.scene().create("SonidoVictoria");
  auto& source = fanfare.addComponent<AudioSource>();
  source.sound = "victoria";
  source.playOnEnable = true;
  // The source sits on an active object and still has played nothing; the sound comes from
  // switching the object off and on again.
  EXPECT_TRUE(audio.played().empty());
  fanfare.setActive(false);
  fanfare.setActive(true);
  EXPECT_EQ(audio.played(), (std::vector<std::string>{"victoria"}));
}

}  // namespace
}  // namespace tw
