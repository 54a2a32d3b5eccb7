// The game's main scene and first level: a money case of the level pays, its reward floats up
// and its money streams into the case banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/combat/props.h"
#include "game/flow/game_data.h"
#include "game/sniper/money_sucker.h"
#include "game/sniper/player_controller.h"
#include "support/paths.h"
#include "support/steps.h"
#include "support/temp_dir.h"

using namespace game;

TEST(MoneyCase, ACollectedCaseStreamsItsMoneyIntoTheBanner) {
  TempDir dir;
  OpenPrefs(dir.path());
  Assets().Clear();
  std::vector<std::string> errors;
  ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors.front());
  {
    World world;
    world.dataRoot = DataDir();
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    ASSERT_TRUE(StepUntil(world, [] { return !MoneyCase::AllCases().empty(); }, 1));
    PlayerController* pc = PlayerController::Instance();
    ASSERT_NE(pc, nullptr);
    pc->StartGame();
    auto find = [&](const std::string& path) { return world.GetScene("Main")->Find(path); };
    // The level's opening camera hands the HUD over to the sniper.
    ASSERT_TRUE(StepUntil(world, [&] { return find("SniperHUD/Stick")->activeInHierarchy(); }, 30));
    GameObject* sucker = find("SniperHUD/Money Sucker");
    ASSERT_NE(sucker, nullptr);
    ASSERT_EQ(pc->MoneySucker.Get(), sucker);
    auto* stream = sucker->GetComponent<MoneySucker>();
    ASSERT_NE(stream, nullptr);
    GameObject* reward = find("SniperHUD/Money Case Reward");
    GameObject* coin = find("SniperHUD/Money Case Text/Coin");

    MoneyCase* mcase = MoneyCase::AllCases().front();
    const int before = GameData::Default()->GetUIMoney();
    mcase->Collect();
    EXPECT_FALSE(sucker->activeSelf());
    EXPECT_TRUE(reward->activeSelf());
    EXPECT_EQ(reward->GetComponent<Text>()->text, "+" + std::to_string(mcase->MoneyReward));

    // Once the reward has floated up (1 s of real time), the coins leave from where it ended.
    ASSERT_TRUE(StepUntil(world, [&] { return sucker->activeSelf(); }, 1.2f));
    EXPECT_FALSE(reward->activeSelf());
    EXPECT_GT(stream->count, 0);
    EXPECT_EQ(stream->InFlight(), stream->count);

    // Every coin comes out of the reward and ends in the banner's coin.
    const Vec3 from = reward->transform.position(), to = coin->transform.position();
    const float way = glm::distance(from, to);
    ASSERT_GT(way, 50.0f);
    std::map<GameObject*, std::pair<float, float>> nearest;  // to the reward, to the banner's coin
    ASSERT_TRUE(StepUntil(
        world,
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
    StepUntil(world, [] { return false; }, 0.5f);
    EXPECT_EQ(GameData::Default()->GetUIMoney(), before + mcase->MoneyReward);
    world.Shutdown();
  }
  Assets().Clear();
  ClosePrefs();
}
