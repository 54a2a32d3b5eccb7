// The game's main scene and first level with the game's own bullet, money case and barrel: the
// sniper shoots a case and a barrel placed in front of the helicopter door, through the touches
// of the HUD. A collected case floats its reward up and streams its money into the case banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/sniper/bullet.h"
#include "game/sniper/money_sucker.h"
#include "support/input_pump.h"
#include "game/sniper/player_controller.h"
#include "support/paths.h"
#include "support/steps.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

struct ShippedLevel : testing::Test {
  void SetUp() override {
    OpenPrefs(dir.path());
    Assets().Clear();
    Log::Clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors.front());
    world = std::make_unique<World>();
    world->dataRoot = DataDir();
    Screen::SetSize(1280, 720);
    Input::Reset();
    world->AddSystem(&pump);
    events = std::make_unique<EventSystem>();
    ASSERT_TRUE(world->LoadSceneNow("Main"));
    ASSERT_TRUE(StepUntil(*world, [] { return PlayerController::Instance() && GameManager::Instance(); }, 1));
    world->Step(1.0f / 60);
    pc = PlayerController::Instance();
    Find("HUD/Main Menu/Start Button")->GetComponent<Button>()->Press();
    // The level's opening camera hands the HUD over to the sniper.
    ASSERT_TRUE(StepUntil(*world, [&] { return Find("SniperHUD/Stick")->activeInHierarchy() && pc->canControll; }, 30));
  }
  void TearDown() override {
    world->Shutdown();
    events.reset();
    world.reset();
    Input::Reset();
    Assets().Clear();
    ClosePrefs();
  }
  GameObject* Find(const std::string& path) const { return world->GetScene("Main")->Find(path); }
  /// An object of the game's template `name` `distance` ahead of the sniper's eye.
  GameObject* PlaceAhead(const std::string& name, float distance) {
    Transform& cam = pc->camTransform->transform;
    return world->Instantiate(name, cam.position() + cam.forward() * distance, math::kIdentity);
  }
  /// Holds the stick, turns the view onto `point`, lets go: one shot.
  void ShootAt(Vec3 point) {
    auto corners = Find("SniperHUD/Stick")->GetComponent<RectTransform>()->GetWorldCorners();
    const Vec2 stick{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    Input::InjectTouch(0, TouchPhase::Began, stick);
    world->Step(1.0f / 60);
    ASSERT_EQ(pc->down, PlayerController::Down::Stick);
    Transform& cam = pc->camTransform->transform;
    cam.SetRotation(math::LookRotation(point - cam.position()));
    pc->targetRotation = cam.localRotation;
    Input::InjectTouch(0, TouchPhase::Ended, stick);
    world->Step(1.0f / 60);
    ASSERT_FALSE(pc->canControll) << "the release fired";
  }
  TempDir dir;
  InputPump pump;
  std::unique_ptr<World> world;
  std::unique_ptr<EventSystem> events;
  PlayerController* pc = nullptr;
};

}  // namespace

/// No warning or error was logged, but for the one that says the tests play without sound.
void ExpectCleanLog() {
  for (const LogLine& line : Log::Lines()) {
    if (line.text.find("without sound") == std::string::npos) {
      EXPECT_LT(line.level, LogLevel::Warning) << line.text;
    }
  }
}

TEST_F(ShippedLevel, AShotBarrelBlowsUpWithItsEffect) {
  GameObject* barrel = PlaceAhead("Barrel", 8);
  world->Step(1.0f / 60);
  Ref<GameObject> intact(barrel);
  ShootAt(barrel->transform.position() + Vec3{0, 0.45f, 0});  // its middle
  ASSERT_TRUE(StepUntil(*world, [&] { return !intact; }, 3));
  EXPECT_NE(world->ActiveScene()->Find("BarrelExplosion"), nullptr);
  EXPECT_TRUE(StepUntil(*world, [&] { return pc->canControll; }, 3));
  ExpectCleanLog();
}

TEST_F(ShippedLevel, AShotCaseStreamsItsMoneyIntoTheBanner) {
  GameObject* placed = PlaceAhead("MoneyCase", 6);
  world->Step(1.0f / 60);
  auto* mcase = placed->GetComponent<MoneyCase>();
  GameObject* sucker = Find("SniperHUD/Money Sucker");
  ASSERT_NE(sucker, nullptr);
  ASSERT_EQ(pc->MoneySucker.Get(), sucker);
  auto* stream = sucker->GetComponent<MoneySucker>();
  ASSERT_NE(stream, nullptr);
  GameObject* reward = Find("SniperHUD/Money Case Reward");
  GameObject* coin = Find("SniperHUD/Money Case Text/Coin");
  const int before = GameData::Default()->GetUIMoney();

  ShootAt(placed->transform.position() + Vec3{0, 0.08f, 0});
  ASSERT_TRUE(StepUntil(*world, [&] { return mcase->collected; }, 2));
  EXPECT_FALSE(sucker->activeSelf());
  EXPECT_TRUE(reward->activeSelf());
  EXPECT_EQ(reward->GetComponent<Text>()->text, "+" + std::to_string(mcase->MoneyReward));

  // Once the reward has floated up (1 s of real time), the coins leave from where it ended.
  ASSERT_TRUE(StepUntil(*world, [&] { return sucker->activeSelf(); }, 1.2f));
  EXPECT_FALSE(reward->activeSelf());
  EXPECT_GT(stream->count, 0);
  EXPECT_EQ(stream->InFlight(), stream->count);

  // Every coin comes out of the reward and ends in the banner's coin.
  const Vec3 from = reward->transform.position(), to = coin->transform.position();
  const float way = glm::distance(from, to);
  ASSERT_GT(way, 50.0f);
  std::map<GameObject*, std::pair<float, float>> nearest;  // to the reward, to the banner's coin
  ASSERT_TRUE(StepUntil(
      *world,
      [&] {
        for (Transform* t : sucker->transform.Children()) {
          auto [it, added] = nearest.try_emplace(t->gameObject(), 1e9f, 1e9f);
          it->second.first = std::min(it->second.first, glm::distance(t->position(), from));
          it->second.second = std::min(it->second.second, glm::distance(t->position(), to));
        }
        return stream->InFlight() == 0;
      },
      1.5f));
  EXPECT_EQ(int(nearest.size()), stream->count);
  for (const auto& [c, d] : nearest) {
    EXPECT_LT(d.first, way * 0.5f);
    EXPECT_LT(d.second, way * 0.2f);  // the last frame it is seen in: it speeds up to the end
  }
  // The stream is over until the next case; the banner has paid the case's money.
  EXPECT_FALSE(sucker->activeSelf());
  StepUntil(*world, [] { return false; }, 0.5f);
  EXPECT_EQ(GameData::Default()->GetUIMoney(), before + mcase->MoneyReward);
  ExpectCleanLog();
}
