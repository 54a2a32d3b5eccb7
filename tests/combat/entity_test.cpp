/*
 * Tests how combatants take damage, pick targets, shoot, move and decide how a level ends, using
 * small battles built in code. Tests that play a battle register the fixture templates first, then
 * add a card, load the enemy groups and start; single steps or RunUntil then drive the world. Some
 * tests set an entity's fields or the lists in b.gm by hand and call one method, so that one rule
 * is tested alone. Others let the fight run and listen to onGameEnded, which passes true for a win
 * and false for a loss.
 */
#include <set>
#include "combat/battle_fixture.h"
#include "engine/core/json.h"
#include "game/combat/cover.h"
#include "game/sniper/player_controller.h"

using namespace battle;

namespace {

// The first setting is hit points and the third is reach, so by default a unit has 100 points and
// an enemy 50. The hostage's settings are fixed at 30 points. Call this before LoadLevel, because
// the level's entities are made from these templates.
void AddTemplates(Json unit = Settings(100, 10, 20), Json enemy = Settings(50, 10, 20)) {
  Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", unit));
  Assets().AddTemplate("EnemyFixture", EntityTemplate("EnemyFixture", "Human", enemy));
  Assets().AddTemplate("HostageFixture", EntityTemplate("HostageFixture", "Hostage", Settings(30, 0, 2)));
}

// The index follows the order in which the test lists the group's enemies. A dead enemy keeps its
// place, so index 1 still means the second one right after the first has been killed.
Entity* EnemyOf(Battle& b, int group, int index = 0) {
  return b.Group(group)->transform.GetChild(size_t(index))->gameObject()->GetComponent<Entity>();
}

// The unit is the first child of its slot, not of Spawn itself, so the slot must already be
// filled. The tests call this after Start and at least one frame.
Entity* Unit(Battle& b, int slot = 0) {
  return b.world->ActiveScene()->Find("Spawn")->transform.GetChild(size_t(slot))->GetChild(0)->gameObject()->GetComponent<Entity>();
}

}  // namespace

// Each row overwrites the controller's lists and then calls ProcessProgression directly, so nobody
// has to die to reach the case. With three groups and a final walk, an empty enemy list at group 1
// advances to 2, because the next group is the walk. At group 0 the next group is an ordinary one,
// and the same empty list wins.
TEST(ProcessProgression, DecidesTheOutcomeAfterADeath) {
  enum Outcome { Nothing, Win, Lose, Advance };
  struct Case {
    const char* what;
    bool hostages;      // the level uses hostages (and none is left)
    bool humansLeft, unitsLeft;
    bool lastIsWalk;    // the last of three groups is a waypoint group
    int currentGroup;
    Outcome expected;
  };
  const Case cases[] = {
      {"the last hostage loses even with no enemies left", true, false, true, false, 0, Lose},
      {"no enemy left wins", false, false, true, false, 0, Win},
      {"no enemy left before a final walk group advances", false, false, true, true, 1, Advance},
      {"the final walk group reached: no enemy left wins", false, false, true, true, 2, Win},
      {"no enemy left two groups before a walk group wins", false, false, true, true, 0, Win},
      {"the last unit dying with enemies left loses", false, true, false, false, 0, Lose},
      {"units and enemies left: nothing", false, true, true, false, 0, Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle b;
    AddTemplates();
    // Only group 0 needs an enemy, since the test has to have an entity to call the method on. The
    // last argument holds one object of options per group, so the Waypoint flag lands on group 2.
    b.LoadLevel({Json{EnemyAt({0, 0, 10})}, Json::array(), Json::array()}, 1,
                Json{Json::object(), Json::object(), {{"Waypoint", c.lastIsWalk}}});
    b.Frames(1);
    Entity* someone = EnemyOf(b, 0);
    b.gm->currentGroup = c.currentGroup;
    b.gm->useHostages = c.hostages;
    // Cleared in every row: with useHostages set, an empty list means the last hostage is gone,
    // and without it the list must not matter.
    b.gm->curHostages.clear();
    if (!c.humansLeft) b.gm->curHumans.clear();
    b.gm->curPlayerUnits.clear();
    // The enemy stands in for a living unit. The rows differ only in whether this list is empty,
    // not in who is in it.
    if (c.unitsLeft) b.gm->curPlayerUnits.push_back(someone);
    std::vector<bool> ended;
    // Collecting the results in a list, rather than in one flag, tells no ending from a loss and
    // also shows an ending that is reported twice.
    b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
    someone->ProcessProgression();
    switch (c.expected) {
      case Nothing: EXPECT_TRUE(ended.empty()); EXPECT_EQ(b.gm->currentGroup, c.currentGroup); break;
      case Win: EXPECT_EQ(ended, (std::vector<bool>{true})); break;
      case Lose: EXPECT_EQ(ended, (std::vector<bool>{false})); break;
      case Advance: EXPECT_TRUE(ended.empty()); EXPECT_EQ(b.gm->currentGroup, c.currentGroup + 1); break;
    }
  }
}

// The three hits cover a survivor with 1 point left, a death at exactly 0 and a hit on the dead.
// The second enemy keeps the level open, so the counts after the death can still be read.
TEST(EntityDamage, ALethalHitKillsOnceAndLaterHitsChangeNothing) {
  Battle b;
  AddTemplates();
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, 30}), EnemyAt({2, 0, 30})}});
  b.Start();
  b.Frames(1);
  Entity* enemy = EnemyOf(b, 0);
  ASSERT_EQ(b.gm->curHumans.size(), 2u);

  enemy->TakeDamage(49, {0, 0, 1}, nullptr, {0, 1, 30}, 1);  // leaves 1
  EXPECT_FALSE(enemy->death);
  EXPECT_EQ(enemy->hp->curHP, 1);
  enemy->TakeDamage(1, {1, 0, 0}, nullptr, {0, 1.5f, 30}, 0);  // leaves exactly 0
  EXPECT_TRUE(enemy->death);
  EXPECT_EQ(enemy->state, Entity::State::None);
  EXPECT_EQ(b.gm->curHumans.size(), 1u);
  // The death must leave both lists, the living enemies and the visible ones, or units would go on
  // searching an entry that is dead.
  EXPECT_EQ(b.gm->curVisibleHumans.size(), 1u);
  EXPECT_FALSE(b.gm->endGame);  // one enemy still stands
  const Vec3 impact = enemy->lastImpact;  // the death added the world up

  // Direction, point and force all differ from those of the killing hit, so any field that this
  // late hit overwrote would show in the checks below.
  enemy->TakeDamage(10, {0, 0, -1}, nullptr, {5, 5, 5}, 2);
  EXPECT_EQ(enemy->lastImpact, impact);
  EXPECT_EQ(enemy->lastImpactPoint, Vec3(0, 1.5f, 30));
  EXPECT_EQ(enemy->lastImpactForceMul, 0);
  EXPECT_EQ(enemy->lastCurHP(), 0);
  EXPECT_EQ(b.gm->curHumans.size(), 1u);
}

TEST(EntityAttack, ShootingSpeedFollowsThePause) {
  struct Case { float attackDelay; int attackState; float speed; };
  for (Case c : {Case{0.25f, 0, 4}, Case{1, 0, 2}, Case{1, 1, 2}, Case{0.1f, 1, 10}, Case{0.25f, 2, 0}}) {
    Entity e;
    e.humanSettings.attackDelay = c.attackDelay;
    e.attackState = c.attackState;
    EXPECT_FLOAT_EQ(e.ShootingSpeed(), c.speed) << c.attackDelay << " in state " << c.attackState;
  }
}

// State 1 is the short pause and state 2 the long one. With delayLongEvery 3, shots 3 and 6 are
// followed by the long pause. A zero in either the count or the long delay turns long pauses off,
// as the other two rows show.
TEST(EntityAttack, PausesRunShortShortLongEveryThirdShot) {
  struct Case { int every; float longDelay; std::vector<int> states; };
  const Case cases[] = {
      {3, 2, {1, 1, 2, 1, 1, 2}},
      {0, 2, {1, 1, 1, 1, 1, 1}},
      {3, 0, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Battle b;
    Json enemy = Settings(50, 1, 20);
    enemy["delayLongEvery"] = c.every;
    enemy["attackDelayLong"] = c.longDelay;
    // The unit gets 1000 hit points so that it outlives the six shots and stays a valid target.
    AddTemplates(Settings(1000, 1, 20), enemy);
    b.AddCard("UnitFixture");
    b.LoadLevel({Json{EnemyAt({0, 0, 10})}});
    b.Start();
    b.Frames(1);
    Entity* shooter = EnemyOf(b, 0);
    shooter->target = Unit(b);
    shooter->attackCounter = 0;  // forget the shot of the first frame
    std::vector<int> states;
    for (size_t i = 0; i < c.states.size(); ++i) {
      // No frame runs between the calls, so the sequence depends on the shot counter alone and not
      // on elapsed time.
      shooter->Attack();
      states.push_back(shooter->attackState);
    }
    EXPECT_EQ(states, c.states) << "every " << c.every << ", long " << c.longDelay;
  }
}

// The last argument of GetTarget is true when an enemy searches and false when a unit does. The
// allowance depends on it: an attacking unit 200 away is accepted at range 10, but an attacking
// enemy at the same distance is not.
TEST(EntityTargets, AnEnemyKeepsAUnitThatIsAttackingWhateverTheDistance) {
  Battle b;
  AddTemplates(Settings(100, 10, 10), Settings(50, 10, 10));
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, 200})}});
  b.Start();
  b.Frames(1);
  Entity* enemy = EnemyOf(b, 0);
  Entity* unit = Unit(b);
  std::vector<Ref<Entity>> squad = {unit};

  unit->state = Entity::State::Idle;
  EXPECT_EQ(enemy->GetTarget(squad, 10, true), nullptr);  // 200 away, not attacking
  unit->state = Entity::State::Attack;
  EXPECT_EQ(enemy->GetTarget(squad, 10, true), unit);
  EXPECT_EQ(enemy->chosenTarget.Get(), unit);
  // GetTarget has filled chosenTarget; the target that Attack shoots at is set here by hand.
  enemy->target = unit;
  EXPECT_TRUE(enemy->Attack(nullptr, false, false, false));  // no range test against it
  EXPECT_EQ(enemy->state, Entity::State::Attack);
  EXPECT_EQ(enemy->attackState, 1);  // and the shot went out

  // A unit does not get the same allowance.
  std::vector<Ref<Entity>> enemies = {enemy};
  enemy->state = Entity::State::Attack;
  EXPECT_EQ(unit->GetTarget(enemies, 10, false), nullptr);
}

// The enemies stand 4.5 and 3 away, both in reach in either round. At range 5 the nearer one,
// index 1, must come back each time; at range 12 both must turn up.
TEST(EntityTargets, ShortRangeTakesTheNearestLongRangePicksAtRandom) {
  for (float range : {5.0f, 12.0f}) {
    SCOPED_TRACE(range);
    Battle b;
    AddTemplates(Settings(100, 10, range), Settings(50, 10, 5));
    b.AddCard("UnitFixture");
    b.LoadLevel({Json{EnemyAt({0, 0, 4.5f}), EnemyAt({0, 0, 3})}});
    b.Start();
    b.Frames(1);
    Entity* unit = Unit(b);
    std::set<Entity*> picked;
    for (int i = 0; i < 40; ++i) {
      // Without the reset the first pick would be kept, and the long range could never show a
      // second enemy. If both are equally likely, forty fresh picks miss one of them about twice
      // in a trillion runs.
      unit->chosenTarget.Reset();
      picked.insert(unit->GetTarget(b.gm->curVisibleHumans, range, false));
    }
    if (range <= 5) EXPECT_EQ(picked, (std::set<Entity*>{EnemyOf(b, 0, 1)}));
    else EXPECT_EQ(picked.size(), 2u);
  }
}

// GetTarget edits the list it is given. The test passes a list of its own because the controller's
// lists already lose an entity when it dies, which would leave nothing for the search to drop.
TEST(EntityTargets, DeadEntriesAreDroppedFromTheSearchedList) {
  Battle b;
  AddTemplates();
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, 5}), EnemyAt({0, 0, 6})}});
  b.Start();
  b.Frames(1);
  std::vector<Ref<Entity>> list = {EnemyOf(b, 0), EnemyOf(b, 0, 1)};
  EnemyOf(b, 0)->TakeDamage(1000, {}, nullptr, {}, 1);
  Unit(b)->chosenTarget.Reset();  // a kept choice skips the search
  EXPECT_EQ(Unit(b)->GetTarget(list, 20, false), EnemyOf(b, 0, 1));
  EXPECT_EQ(list.size(), 1u);
}

TEST(Battle, AStrongSquadClearsAGroupAdvancesAndWins) {
  Battle b;
  Json squad = Settings(500, 100, 20);
  squad["detectionRange"] = 60;  // sees the next group from where the first one fell
  AddTemplates(squad, Settings(50, 5, 10, 2));
  b.AddCard("UnitFixture");
  // Together with the 2 passed to LoadLevel this gives a squad of two units from one card. The
  // last check relies on that number.
  Prefs().SetInt("PlayerCard_1", 0);
  b.LoadLevel({Json{EnemyAt({0, 0, 12}), EnemyAt({3, 0, 14})}, Json{EnemyAt({0, 0, 40})}}, 2);
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  b.Start();
  ASSERT_TRUE(b.RunUntil([&] { return b.gm->currentGroup == 1; }, 20));
  // Clearing a group that is not the last must only move the level on, without reporting an
  // ending.
  EXPECT_TRUE(ended.empty());
  ASSERT_TRUE(b.RunUntil([&] { return !ended.empty(); }, 40));
  EXPECT_EQ(ended, (std::vector<bool>{true}));
  EXPECT_EQ(b.gm->curPlayerUnits.size(), 2u);
}

TEST(Battle, ALoneWeakUnitLoses) {
  Battle b;
  // The unit's 10 hit points fall to a single enemy hit, while its own damage of 1 cannot wear
  // down 500 points in time.
  AddTemplates(Settings(10, 1, 10), Settings(500, 50, 20));
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, 15})}}, 1, Json::array(), Json{{{"name", "Sniper"}, {"components", {{{"type", "PlayerController"}}}}}});
  auto* sniper = FindObjectOfType<PlayerController>(true);
  ASSERT_NE(sniper, nullptr);
  sniper->Init();
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  b.Start();
  ASSERT_TRUE(b.RunUntil([&] { return !ended.empty(); }, 20));
  EXPECT_EQ(ended, (std::vector<bool>{false}));
  EXPECT_TRUE(b.gm->curPlayerUnits.empty());
  // Checked before failAnim is read, so that the flag belongs to the controller the game itself
  // reaches through Instance.
  ASSERT_EQ(PlayerController::Instance(), sniper);
  EXPECT_TRUE(sniper->failAnim);  // the killing shot started the sniper's fail camera
}

// The enemy at x = 0 stands behind the left wall, which runs from x = -30 to 5, so a straight walk
// is blocked. It neither moves nor does damage, which leaves the detour through the doorway as the
// thing under test.
TEST(Battle, AUnitWalksThroughADoorwayGateToAnEnemyBehindAWall) {
  Battle b;
  Json unitSettings = Settings(100, 100, 8, 4);
  unitSettings["detectionRange"] = 30;
  AddTemplates(unitSettings, Settings(50, 0, 1, 0));
  b.AddCard("UnitFixture");
  // A wall along z = 10 with a doorway between x = 5 and x = 11; the gate's volume spans the
  // whole wall and its marker stands in the doorway.
  Json extra = {
      {{"name", "WallLeft"}, {"position", {-12.5, 1.5, 10}}, {"components", {{{"type", "BoxCollider"}, {"size", {35, 3, 0.4}}}}}},
      {{"name", "WallRight"}, {"position", {20.5, 1.5, 10}}, {"components", {{{"type", "BoxCollider"}, {"size", {19, 3, 0.4}}}}}},
      {{"name", "Door"}, {"position", {8, 0, 10}}, {"layer", 9},
       {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {60, 3, 1}}, {"center", {-8, 1.5, 0}}},
                       {{"type", "EntityCoverExit"}, {"MinGroup", 0}}}}}};
  b.LoadLevel({Json{EnemyAt({0, 0, 16})}}, 1, Json::array(), extra);
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  b.Start();
  b.Frames(1);
  Entity* unit = Unit(b);
  // -100 means not crossed yet and lies outside the wall's span of -30 to 30, so no real crossing
  // can equal it. If the level were won without a crossing, the value would stay and fail the
  // check against 5.
  float crossedAt = -100;
  ASSERT_TRUE(b.RunUntil([&] {
    // Records x only in the first frame beyond the wall's centre line, because later movement
    // towards the enemy would change it.
    if (crossedAt == -100 && unit->position().z > 10) crossedAt = unit->position().x;
    return !ended.empty();
  }, 30));
  EXPECT_GT(crossedAt, 5);
  EXPECT_LT(crossedAt, 11);
  EXPECT_EQ(ended, (std::vector<bool>{true}));
  auto* gate = b.world->ActiveScene()->Find("Door")->GetComponent<EntityCoverExit>();
  EXPECT_TRUE(gate->UsedByEntity(unit));
}

TEST(Battle, TheLastHostageDyingLosesEvenWithNoEnemyLeft) {
  Battle b;
  AddTemplates();
  b.AddCard("UnitFixture");
  // The only group is empty: no enemy is left from the start, yet the level is not won by it.
  b.LoadLevel({Json::array()}, 1, Json::array(), Json{{{"name", "Hostage"}, {"template", "HostageFixture"}, {"position", {2, 0, -3}}}});
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  b.Start();
  // Gives the level thirty frames in which it could wrongly report a win over its empty group
  // before the hostage is hurt.
  b.Frames(30);
  ASSERT_TRUE(b.gm->useHostages);
  ASSERT_EQ(b.gm->curHostages.size(), 1u);
  EXPECT_TRUE(b.gm->curHumans.empty());
  EXPECT_TRUE(ended.empty());
  Entity* hostage = b.world->ActiveScene()->Find("Hostage")->GetComponent<Entity>();
  hostage->TakeDamage(1000, {1, 0, 0}, nullptr, hostage->position(), 1);
  b.Frames(1);
  EXPECT_EQ(ended, (std::vector<bool>{false}));
}

TEST(Battle, ClearingTheGroupBeforeAFinalWalkSendsTheSquadToItsPointsThenWins) {
  Battle b;
  AddTemplates(Settings(500, 100, 20), Settings(20, 1, 5, 0));
  b.AddCard("UnitFixture");
  Prefs().SetInt("PlayerCard_1", 0);
  // Group 2 is the walk: child i is unit i's point, the next child the hostages' point.
  const Json walkPoints = {{{"name", "P0"}, {"position", {-4, 0, 14}}}, {{"name", "P1"}, {"position", {4, 0, 14}}},
                           {{"name", "PH"}, {"position", {0, 0, 12}}}};
  b.LoadLevel({Json{EnemyAt({0, 0, 10})}, Json{EnemyAt({2, 0, 12})}, walkPoints}, 2,
              Json{Json::object(), Json::object(), {{"Waypoint", true}}});
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  b.Start();
  // Also stops on an ending, so a win reported too early fails on the next line at once instead of
  // using up the time limit.
  ASSERT_TRUE(b.RunUntil([&] { return b.gm->currentGroup == 2 || !ended.empty(); }, 30));
  EXPECT_TRUE(ended.empty()) << "the last enemy moves the game on to the walk instead of winning";
  ASSERT_EQ(b.gm->currentGroup, 2);
  Entity* first = Unit(b, 0);
  Entity* second = Unit(b, 1);
  ASSERT_TRUE(b.RunUntil([&] { return !ended.empty(); }, 30));
  EXPECT_EQ(ended, (std::vector<bool>{true}));
  // The win came when a unit reached its own point (unit i to child i).
  const float d0 = math::HorizontalDistance(first->position(), b.Group(2)->transform.GetChild(0)->position());
  const float d1 = math::HorizontalDistance(second->position(), b.Group(2)->transform.GetChild(1)->position());
  // One arrival is enough, because the win comes with the first unit to reach its point and the
  // other may still be on its way.
  EXPECT_TRUE(d0 <= 0.5f || d1 <= 0.5f) << d0 << " " << d1;
}

// A way point counts when it is near the unit or lies in the band between unit and goal, and its
// height is also right. The point at (4, 0, 8) is almost 9 away and still counts through the band.
// In height it may lie up to 1 above the feet or 0.2 below them.
TEST(MoveAvoidable, WhichWayPointsAUnitTurnsAsideFor) {
  struct Case {
    const char* what;
    Vec3 exit;
    bool visited;
  };
  // The unit starts at the origin and walks to (0, 0, 20).
  const Case cases[] = {
      {"4 units behind: near enough to count whatever the direction", {0, 0, -4}, true},
      {"6 units behind: outside the band towards the goal", {0, 0, -6}, false},
      {"6 units aside but between unit and goal", {4, 0, 8}, true},
      {"more than 1 above the feet", {2, 1.5f, 3}, false},
      {"0.8 above the feet", {2, 0.8f, 3}, true},
      {"more than 0.2 below the feet", {2, -0.5f, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle b;
    AddTemplates();
    b.AddCard("UnitFixture");
    // The group is empty, so no enemy draws the unit away from the goal that the test gives it.
    b.LoadLevel({Json::array()}, 1, Json::array(),
                Json{{{"name", "Exit"}, {"position", {c.exit.x, c.exit.y, c.exit.z}}, {"components", {{{"type", "EntityCoverExit"}}}}}});
    b.Start();
    b.Frames(1);
    Entity* unit = Unit(b);
    auto* exit = b.world->ActiveScene()->Find("Exit")->GetComponent<EntityCoverExit>();
    // MoveAvoidable moves the unit bit by bit and has to be called each frame. The loop ends 1
    // short of the goal, or after 900 frames if the unit is stuck.
    for (int i = 0; i < 900 && unit->position().z < 19; ++i) {
      unit->MoveAvoidable({0, 0, 20}, nullptr, 0);
      b.Frames(1);
    }
    EXPECT_EQ(exit->UsedByEntity(unit), c.visited);
    EXPECT_GT(unit->position().z, 15);  // it gets to the goal in the end
  }
}

// A held spot is offered when its holder reaches at least as far as the searcher. The searching
// unit reaches 20, so a holder with 10 keeps the spot, while holders with 20 or 30 give it up. The
// height rows need a spot about level with a raised target.
TEST(FindBestSpot, OffersSpotsByOccupantRangeAndTheTargetsHeight) {
  struct Case {
    const char* what;
    float targetHeight, spotHeight;
    float occupantRange;  // 0: the spot is free
    bool offered;
  };
  const Case cases[] = {
      {"a free spot in range", 0, 0, 0, true},
      {"held by a unit of shorter range", 0, 0, 10, false},
      {"held by a unit of equal range", 0, 0, 20, true},
      {"held by a unit of longer range: taken over", 0, 0, 30, true},
      {"far below a target on a roof", 5, 0, 0, false},
      {"level with a target on a roof", 5, 5.5f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle b;
    AddTemplates();  // units reach 20
    b.AddCard("UnitFixture");
    b.LoadLevel({Json{EnemyAt({0, c.targetHeight, 15})}}, 2, Json::array(),
                Json{{{"name", "Spot"}, {"position", {1, c.spotHeight, 6}}, {"components", {{{"type", "EntityCoverSpot"}, {"Group", 1}}}}}});
    b.Start();
    b.Frames(1);
    Entity* unit = Unit(b);
    Entity* other = nullptr;
    auto* spot = b.world->ActiveScene()->Find("Spot")->GetComponent<EntityCoverSpot>();
    if (c.occupantRange > 0) {
      // The holder is a real unit placed 30 to the side, away from both the spot and the fight.
      // Only its range and its entry as Occupant matter.
      GameObject* holder = b.world->Instantiate("UnitFixture", Vec3{30, 0, 0}, math::kIdentity);
      other = holder->GetComponent<Entity>();
      other->humanSettings.attackRange = c.occupantRange;
      spot->Occupant = other;
    }
    Entity* enemy = EnemyOf(b, 0);
    // The positions are set again after the frame, which may have moved either entity. The search
    // then starts from the row's exact distance of 15 and height.
    enemy->transform().SetPosition({0, c.targetHeight, 15});
    unit->transform().SetPosition({0, 0, 0});
    unit->target = enemy;
    EXPECT_EQ(unit->FindBestSpot() == spot, c.offered);
  }
}

// The band lies between the lines y = 0 and y = 10, square to the way from a to b. Distance to the
// side does not matter, so (3, 5) is inside, while (4, 0) lies on the edge and is out.
TEST(IsCBetweenAB, TrueOnlyStrictlyInsideTheBand) {
  struct Case { Vec2 c; bool between; };
  const Vec2 a{0, 0}, b{0, 10};
  for (Case k : {Case{{3, 5}, true}, Case{{0, 0.5f}, true}, Case{{0, -1}, false}, Case{{2, 11}, false},
                 Case{{0, 0}, false}, Case{{0, 10}, false}, Case{{4, 0}, false}})
    EXPECT_EQ(Entity::IsCBetweenAB(a, b, k.c), k.between) << k.c.x << "," << k.c.y;
}

TEST(EntityGround, AStillCombatantKeepsItsPoseAndAMovedOneOrAMovedFloorStandsItAgain) {
  Battle b;
  // Nobody walks and nobody is hurt: the two stand and fire at each other for as long as it takes.
  AddTemplates(Settings(100, 0, 30, 0), Settings(50, 0, 30, 0));
  b.AddCard("UnitFixture");
  Json extra = {{{"name", "Step"}, {"position", {10, 0.25, 10}}, {"components", {{{"type", "BoxCollider"}, {"size", {2, 0.5, 2}}}}}}};
  b.LoadLevel({Json{EnemyAt({0, 0, 10})}}, 1, Json::array(), extra);
  b.Start();
  // The frames let both settle into the fight before the pose is recorded. The state check then
  // makes sure that a combatant is tested and not an idle one.
  b.Frames(10);
  Entity* enemy = EnemyOf(b, 0);
  ASSERT_NE(enemy->state, Entity::State::Idle);

  const Vec3 still = enemy->position();
  b.Frames(30);
  // Compared without tolerance: even a tiny correction towards the floor in one of the thirty
  // frames would fail here.
  EXPECT_EQ(enemy->position(), still);

  enemy->transform().SetPosition({10, 0.1f, 10});  // onto the step, a little into it
  b.Frames(1);
  // The step is 0.5 high and centred at 0.25, so its top is at 0.5 and the enemy is lifted by 0.4.
  EXPECT_NEAR(enemy->position().y, 0.5f, 1e-3f);

  Transform& step = b.world->ActiveScene()->Find("Step")->transform;
  step.SetPosition({10, 0.55f, 10});  // the step rises under the standing enemy
  b.Frames(2);
  // The centre at 0.55 plus half the height, 0.25, puts the top at 0.8. The enemy itself was not
  // moved, so this shows that a change of the floor alone is noticed.
  EXPECT_NEAR(enemy->position().y, 0.8f, 1e-3f);
  EXPECT_NEAR(enemy->position().x, 10, 1e-4f);
}
