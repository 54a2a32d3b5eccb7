// The squad card screen as shipped, in the real main scene with the game's own data, played
// with injected touches: a card carried out of its list into the squad, a sideways drag on a list
// too long for the screen scrolls it instead, and the screen's texts at phone shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/bot/autoplay.h"
#include "game/data/cards.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/progression/unit_upgrade_screen.h"
#include "progression/shipped_fixture.h"
#include "support/input_pump.h"
#include "support/picture.h"
#include "support/run_binary.h"
#include "support/steps.h"
#include "support/temp_dir.h"
#include "support/texts_fit.h"

using namespace game;

namespace {

struct ShippedSquadScreen : shipped::MainScene {
  void SetUp() override {
    shipped::MainScene::SetUp();
    world.AddSystem(&pump);
    events = std::make_unique<EventSystem>();
    for (int c : {1, 2}) {
      progress::Set(Stored::UnitUnlocked, c, 1);
      progress::Set(Stored::UnitOwned, c, 1);
    }
    Load();
    MainScreen::Instance()->OpenUnitUpgrades();
    ASSERT_EQ(MainScreen::Instance()->OpenTab(), MainScreen::Tab::UnitUpgrades);
    Frames(2);
    screen = UnitUpgradeScreen::Instance();
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    events.reset();
    world.Shutdown();
    world.RemoveSystem(&pump);
    Input::Reset();
    shipped::MainScene::TearDown();
  }
  void Touch(TouchPhase phase, Vec2 p) {
    Input::InjectTouch(0, phase, p);
    Frames(2);
  }
  // A finger drag in steps a person's swipe takes.
  void Drag(Vec2 from, Vec2 to, const std::function<void()>& midway = {}) {
    Touch(TouchPhase::Began, from);
    for (int i = 1; i <= 10; ++i) {
      Touch(TouchPhase::Moved, from + (to - from) * (float(i) / 10));
      if (i == 5 && midway) midway();
    }
    Touch(TouchPhase::Ended, to);
  }
  Vec2 Centre(GameObject* o) {
    Vec2 p{0};
    EXPECT_TRUE(ScreenCentreOf(o, p)) << o->name;
    return p;
  }
  InputPump pump;
  std::unique_ptr<EventSystem> events;
  UnitUpgradeScreen* screen = nullptr;
};

}  // namespace

TEST_F(ShippedSquadScreen, ACardCarriedUpIntoTheSquadJoinsItAndIsNotCutByItsList) {
  UnitUpgradeCard* card = screen->ListCard(2);
  ASSERT_TRUE(card && card->CanBeMoved);
  auto* group = card->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr) << "the shipped card lifts out of its list's mask with its own group";
  bool liftedMidway = false;
  Drag(UnitUpgradeScreen::ScreenPointOf(card), Centre(screen->Main->gameObject()),
       [&] { liftedMidway = group->ignoreParentMasks && card->Pressed(); });
  EXPECT_TRUE(liftedMidway) << "carried, the card is drawn whole over the rest of the screen";
  EXPECT_FALSE(group->ignoreParentMasks) << "back in the list, the mask cuts it again";
  EXPECT_EQ(cards::GetActiveCard(1), 2);
  EXPECT_FALSE(FindObjectOfType<UnitCardInfoPanel>(true)->gameObject()->activeSelf());
}

TEST_F(ShippedSquadScreen, ASidewaysDragOnAListLongerThanTheScreenScrollsIt) {
  // A narrow list: the four cards no longer fit, so the list scrolls.
  ScrollRect* list = screen->ListCard(0)->GetComponentInParent<ScrollRect>();
  ASSERT_NE(list, nullptr);
  list->GetComponent<RectTransform>()->sizeDelta.x = 700;
  Frames(2);
  const float before = list->normalizedPosition().x;
  UnitUpgradeCard* card = screen->ListCard(1);
  const Vec2 from = UnitUpgradeScreen::ScreenPointOf(card);
  Drag(from, from + Vec2{-300, 0});
  Frames(30);
  EXPECT_GT(list->normalizedPosition().x, before + 0.05f) << "the list moved under the finger";
  EXPECT_EQ(cards::GetActiveCard(1), -1) << "the card stayed in the list";
  EXPECT_FALSE(FindObjectOfType<UnitCardInfoPanel>(true)->gameObject()->activeSelf()) << "a scroll is not a tap";

  // A card of the scrolled list carried up still goes into the squad.
  UnitUpgradeCard* next = screen->ListCard(2);
  Drag(UnitUpgradeScreen::ScreenPointOf(next), Centre(screen->Main->gameObject()));
  EXPECT_EQ(cards::GetActiveCard(1), 2);
}

TEST_F(ShippedSquadScreen, EveryTextFitsItsBoxAtPhoneShapes) {
  progress::Set(Stored::Money, 99999);
  for (int c = 0; c < cards::Count(); ++c) progress::Set(Stored::UnitLevel, c, 98);
  screen->UpdateUI();
  MainScreen::Instance()->CardPanel->Open(cards::At(0));
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    Frames(30);  // the panel slides up
    EXPECT_GT(ExpectTextsFit(Find("Squad")), 20);
  }
}

// Drawn offscreen as `--screen "card 1"` opens it: the panel's turning unit and the list's card
// pictures are there, each unit its own.
TEST(ShippedSquadPicture, ThePanelDrawsItsUnitAndTheCardsTheirs) {
  TempDir dir;
  const std::string profile = dir / "profile";
  {
    PrefStore store(profile);
    store.SetInt("Unit_Unlocked_1", 1);
    store.SetInt("Unit_Unlocked_2", 1);
  }
  auto shoot = [&](const std::string& screen, const std::string& png) {
    return RunLongshot({"--screen", screen, "--screenshot", png, "--size", "1280x720", "--after", "0.6", "--profile", profile});
  };
  const std::string panelPng = dir / "panel.png", listPng = dir / "list.png";
  const RunResult r = shoot("card 1", panelPng);
  if (r.err.find("could not open the offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(shoot("squad", listPng).exitCode, 0);
  Picture panel, list;
  ASSERT_TRUE(LoadPicture(panelPng, panel));
  ASSERT_TRUE(LoadPicture(listPng, list));
  EXPECT_GT(panel.Detail(0.22f, 0.20f, 0.42f, 0.70f), 3000) << "the panel's unit";
  // The list's first three cards (unlocked) each show a unit, and not the same picture.
  std::vector<int> shown;
  for (float x : {0.24f, 0.41f, 0.59f}) shown.push_back(list.Detail(x - 0.04f, 0.61f, x + 0.04f, 0.76f));
  for (int n : shown) EXPECT_GT(n, 300);
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
}
