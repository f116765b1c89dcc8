// The game's own ad service on its own: events come during a frame, never inside the call, and
// never to an ad that is gone; the video counts real time, so a frozen match does not stop it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/ads.h"
#include "engine/ui/ui.h"

namespace tw {
namespace {

// Fixture holding a real engine, the ad service under test and a log of event names in arrival
// order. The service is declared after the engine because it is built from it.
struct Servicio : ::testing::Test {
  Engine engine;
  LocalAdService ads{engine};
  std::vector<std::string> eventos;
  Servicio() {
    registerWidgets(engine);
    engine.addSystem(ads);
  }
  // Members die in reverse order, the service before the engine, so it leaves the engine's systems
  // while both still exist.
  ~Servicio() override { engine.removeSystem(ads); }
  // The callbacks capture the fixture and drop messages and reward amounts, so tests compare only
  // which events came and in what order.
  std::unique_ptr<RewardedAd> anuncio() {
    auto a = ads.makeRewarded("unidad");
    a->onLoaded = [this] { eventos.push_back("loaded"); };
    a->onFailedToLoad = [this](const std::string&) { eventos.push_back("failed-load"); };
    a->onOpening = [this] { eventos.push_back("opening"); };
    a->onFailedToShow = [this](const std::string&) { eventos.push_back("failed-show"); };
    a->onEarnedReward = [this](const AdReward&) { eventos.push_back("earned"); };
    a->onClosed = [this] { eventos.push_back("closed"); };
    return a;
  }
  void frames(int n) {
    // Fixed steps of 1/60 s: 60 frames stand for one second.
    for (int i = 0; i < n; ++i) engine.frame(1 / 60.f);
  }
};

TEST_F(Servicio, EventsComeOnTheNextFrameNotInsideTheCall) {
  auto a = anuncio();
  a->load();
  EXPECT_TRUE(eventos.empty());
  EXPECT_FALSE(a->isLoaded());
  frames(1);
  EXPECT_EQ(eventos, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(a->isLoaded());
}

TEST_F(Servicio, TheVideoCountsRealSecondsEvenWithGameTimeFrozen) {
  // The house ad's picture: a close button that shows once the reward is earned.
  auto tmpl = engine.scene().makeDetached("AnuncioCasa");
  auto cerrar = engine.scene().makeDetached("Cerrar");
  cerrar->addComponent<Button>();
  // Linked before the template is handed over, since the move below leaves `tmpl` null; the button
  // is later found by its path under the picture.
  engine.scene().linkDetached(*tmpl, std::move(cerrar));
  engine.scene().addTemplate(std::move(tmpl));
  engine.time().timeScale = 0;
  auto a = anuncio();
  a->load();
  frames(1);
  a->show();
  EXPECT_FALSE(a->isLoaded()) << "one showing per load";
  // 240 frames are 4 s, too early for the reward; the 62 after them reach 302 frames, about 5.03
  // s, and it has been earned.
  frames(4 * 60);
  EXPECT_EQ(eventos, (std::vector<std::string>{"loaded", "opening"}));
  frames(62);
  EXPECT_EQ(eventos, (std::vector<std::string>{"loaded", "opening", "earned"}));
  GameObject* boton = engine.scene().find("AnuncioCasa/Cerrar");
  ASSERT_TRUE(boton);
  EXPECT_TRUE(boton->activeInHierarchy());
  // The next frame must hold the scale at 0 again, yet 1.5 has to be remembered, as closing brings
  // it back.
  engine.time().timeScale = 1.5f;  // a reward that gave a frozen match its speed back
  frames(1);
  EXPECT_EQ(engine.time().timeScale, 0) << "the game waits behind the video";
  ASSERT_TRUE(boton->getComponent<Button>()->click());
  frames(1);
  EXPECT_EQ(eventos.back(), "closed");
  EXPECT_FALSE(ads.playing());
  EXPECT_EQ(engine.time().timeScale, 1.5f);
}

TEST_F(Servicio, TheScriptedTwinOrdersTheRewardAndTheClose) {
  // Two earned events, both delivered after the close, and all within the single frame that
  // follows the show.
  ads.script() = {true, 2, true};
  auto a = anuncio();
  a->load();
  frames(1);
  a->show();
  frames(1);
  EXPECT_EQ(eventos, (std::vector<std::string>{"loaded", "opening", "closed", "earned", "earned"}));
}

TEST_F(Servicio, NoFillAndFailShow) {
  ads.setFill(AdFill::NoFill);
  auto a = anuncio();
  a->load();
  frames(1);
  // Showing with nothing loaded reports a failure through the event, again on a later frame.
  a->show();
  frames(1);
  EXPECT_EQ(eventos, (std::vector<std::string>{"failed-load", "failed-show"}));
  ads.setFill(AdFill::FailShow);
  eventos.clear();
  a->load();
  frames(1);
  a->show();
  frames(1);
  EXPECT_EQ(eventos, (std::vector<std::string>{"loaded", "failed-show"}));
  // A failed show does not use up the loaded ad, unlike a showing that opens.
  EXPECT_TRUE(a->isLoaded());
}

TEST_F(Servicio, AnAdThatIsGoneGetsNothing) {
  auto a = anuncio();
  a->load();
  // Destroyed with its load still pending, so the frames below must deliver nothing.
  a.reset();
  frames(2);
  EXPECT_TRUE(eventos.empty());
  // Gone while playing: the picture goes with it.
  auto b = anuncio();
  b->load();
  frames(1);
  b->show();
  frames(1);
  EXPECT_TRUE(ads.playing());
  b.reset();
  EXPECT_FALSE(ads.playing());
  // About 6.7 s, past the point where the reward would have come.
  frames(400);
  EXPECT_EQ(eventos, (std::vector<std::string>{"loaded", "opening"}));
}

TEST(AdFillNames, OnlyTheThreeNames) {
  AdFill f = AdFill::Fill;
  // Starts with a name other than the initial value, so every accepted name has to change `f` to
  // pass.
  EXPECT_TRUE(adFillFromName("nofill", f));
  EXPECT_EQ(f, AdFill::NoFill);
  EXPECT_TRUE(adFillFromName("fail-show", f));
  EXPECT_EQ(f, AdFill::FailShow);
  EXPECT_TRUE(adFillFromName("fill", f));
  EXPECT_EQ(f, AdFill::Fill);
  EXPECT_FALSE(adFillFromName("none", f));
}

}  // namespace
}  // namespace tw
