// The roster reports a death in the same call, after the dead one has left every list, and the
// level controller's decision comes out of that report before the killing hit returns.
#include "combat/battle_fixture.h"
#include "engine/core/json.h"
#include "game/combat/roster.h"

using namespace battle;

namespace {

TEST(Roster, ADeathIsReportedAtOnceWithTheListsAlreadyUpdated) {
  Battle b;
  Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", Settings(100, 10, 20)));
  Assets().AddTemplate("EnemyFixture", EntityTemplate("EnemyFixture", "Human", Settings(50, 10, 20)));
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, 30})}});
  b.Start();
  b.Frames(1);
  Roster* roster = Roster::Instance();
  ASSERT_EQ(roster, &b.gm->roster);
  ASSERT_EQ(roster->humans.size(), 1u);
  Entity* enemy = roster->humans.front().Get();

  std::vector<std::string> seen;
  roster->onDied.Add([&](Entity* dead) {
    seen.push_back(dead == enemy ? "the enemy" : "someone else");
    seen.push_back(std::ranges::find(roster->humans, Ref<Entity>(dead)) == roster->humans.end() ? "left the lists"
                                                                                                 : "still listed");
  });
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });

  enemy->TakeDamage(50, {0, 0, 1}, nullptr, {0, 1, 30}, 1);
  // The controller subscribed first, so the win is decided before the later listener runs.
  EXPECT_EQ(ended, (std::vector<bool>{true}));
  EXPECT_EQ(seen, (std::vector<std::string>{"the enemy", "left the lists"}));
  EXPECT_TRUE(b.gm->curHumans.empty());  // the controller's names read the roster's lists
}

}  // namespace
