/*
 * Drives the level controller through small combat levels: unit slots, enemy groups, the
 * helicopter, the end of the level, sound limits and start-up. Each test builds a Battle,
 * registers the unit and enemy templates, loads a level given as one JSON array per enemy group,
 * and then calls the controller directly. Frames are stepped where the start-up routine or a timer
 * matters; elsewhere the effect of a call is expected at once.
 */
#include <map>

#include "combat/battle_fixture.h"
#include "engine/core/json.h"

using namespace battle;

namespace {

/// Records what the level controller asks of the helicopter.
class HeliRecorder : public Component, public IHeli {
 public:
  // Kept in call order as a verb and a target name, so one comparison checks which moves were
  // made, where to and in what order. Speeds and other arguments are dropped.
  std::vector<std::string> calls;
  void TeleportTo(GameObject* p) override { calls.push_back("Teleport " + p->name); }
  void FlyTo(GameObject* p, float) override { calls.push_back("Fly " + p->name); }
  void Follow(GameObject* s, float, bool) override { calls.push_back("Follow " + s->name); }
  void DoStartCamera(GameObject*, const std::vector<Ref<EnemyGroup>>&) override { calls.push_back("StartCamera"); }
};
LONGSHOT_COMPONENT(HeliRecorder);

// Call this before LoadLevel, since cards and enemies refer to the templates by name. The unit's
// 100 HP and 10 damage are the base values of the card table.
void AddFixtureTemplates() {
  Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", Settings(100, 10, 20)));
  Assets().AddTemplate("EnemyFixture", EntityTemplate("EnemyFixture", "Human", Settings(50, 10, 20)));
}

// Counts only direct children that carry an Entity, so other objects under a spawn point do not
// matter.
int UnitsIn(GameObject* spawnPoint) {
  int n = 0;
  for (Transform* c : spawnPoint->transform.Children()) n += c->gameObject()->GetComponent<Entity>() ? 1 : 0;
  return n;
}

}  // namespace

TEST(SpawnPlayerUnits, FillsSlotsFromStoredCardsAndRaisesByCardLevel) {
  struct Case {
    const char* what;
    std::map<std::string, int> stored;
    std::vector<int> unitsPerSlot;
    // Both are 0 when slot 0 stays empty.
    int hp, damage;  // of the unit in slot 0
  };
  // The third row also shows that one card may fill two slots: slot 0 takes card 0 by default and
  // slot 2 by its stored index.
  const Case cases[] = {
      {"nothing stored: slot 0 gets card 0, the others stay empty", {}, {1, 0, 0}, 100, 10},
      {"card level 3 raises 100 HP by 3 x 10 and damage by 3 x 2", {{"Unit_Level_0", 3}}, {1, 0, 0}, 130, 16},
      {"a stored index outside the card list leaves the slot empty", {{"PlayerCard_1", 7}, {"PlayerCard_2", 0}}, {1, 0, 1}, 100, 10},
      {"a negative index empties slot 0", {{"PlayerCard_0", -1}, {"PlayerCard_1", 0}}, {0, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle b;
    AddFixtureTemplates();
    // The only card, so 0 is the one valid index. The 10 and 2 are the HP and damage added per
    // card level.
    b.AddCard("UnitFixture", 10, 2);
    // Stored before the level loads and the units spawn; keys left out fall back to their
    // defaults.
    for (auto& [k, v] : c.stored) Prefs().SetInt(k, v);
    b.LoadLevel({Json::array()}, 3);
    b.gm->SpawnPlayerUnits();
    GameObject* spawn = b.world->ActiveScene()->Find("Spawn");
    for (size_t n = 0; n < c.unitsPerSlot.size(); ++n)
      EXPECT_EQ(UnitsIn(spawn->transform.GetChild(n)->gameObject()), c.unitsPerSlot[n]) << "slot " << n;
    // An empty slot has no child to read values from.
    if (c.hp == 0) continue;
    auto* unit = spawn->transform.GetChild(0)->GetChild(0)->gameObject()->GetComponent<Entity>();
    EXPECT_EQ(unit->hp->maxHP, c.hp);
    // Current HP has to rise with the maximum, or a raised unit would start out wounded.
    EXPECT_EQ(unit->hp->curHP, c.hp);
    EXPECT_EQ(unit->humanSettings.damage, c.damage);
  }
}

TEST(SetGroup, KeepsTwoGroupsVisibleAndAWalkGroupShowsTheNext) {
  Battle b;
  AddFixtureTemplates();
  b.LoadLevel({Json::array(), Json::array(), Json::array(), Json::array(), Json::array()}, 1,
              Json{Json::object(), Json::object(), Json::object(), {{"Waypoint", true}}, Json::object()});
  b.Frames(2);  // the start-up routine hides every group
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(b.Group(i)->activeSelf());

  struct Step { int group; std::vector<bool> visible; };
  // The steps run in order on the same level, so each row depends on the groups left visible by
  // the one before. Entering 2 hides 0 and keeps 1.
  const Step steps[] = {
      {0, {true, false, false, false, false}},
      {1, {true, true, false, false, false}},
      {2, {false, true, true, false, false}},
      {3, {false, false, true, true, true}},  // a walk group shows the group after it
  };
  for (const Step& s : steps) {
    b.gm->SetGroup(s.group);
    EXPECT_TRUE(Log::Contains("Group " + std::to_string(s.group)));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.Group(i)->activeSelf(), s.visible[i]) << "entering " << s.group << ", group " << i;
  }
}

TEST(SetGroup, MovesTheHelicopterExceptAroundAnElevatorWalk) {
  Battle b;
  AddFixtureTemplates();
  Json points = Json::array();
  // Each target has its own name, so the recorded calls tell which one was used.
  for (int i = 0; i < 4; ++i) points.push_back({{"name", "P" + std::to_string(i)}});
  points.push_back({{"name", "Path"}});
  b.LoadLevel({Json::array(), Json::array(), Json::array(), Json::array(), Json::array()}, 1,
              Json{{{"HeliPoint", "Points/P0"}},
                   {{"HeliPoint", "Points/P1"}, {"Waypoint", true}, {"TriggerElevator", true}},
                   {{"HeliPoint", "Points/P2"}},
                   {{"HeliPoint", "Points/P3"}, {"HeliSpline", "Points/Path"}},
                   Json::object()},
              Json{{{"name", "Points"}, {"children", points}}});
  // Attached before the first SetGroup, so no move is missed.
  auto* heli = b.world->ActiveScene()->Find("Heli")->AddComponent<HeliRecorder>();
  // Group 0 places the helicopter with a teleport. Group 3 has both a point and a path, and the
  // path wins: the record shows "Follow Path" and no flight to P3.
  for (int g = 0; g < 5; ++g) b.gm->SetGroup(g);
  // Group 1 is the elevator walk and group 2 follows it: neither moves the helicopter; the
  // last group has no point and leaves it where it is.
  EXPECT_EQ(heli->calls, (std::vector<std::string>{"Teleport P0", "Follow Path"}));
}

TEST(NextGroup, StopsOnTheLastGroupAndAfterTheEnd) {
  Battle b;
  AddFixtureTemplates();
  b.LoadLevel({Json::array(), Json::array(), Json::array()});
  b.gm->SetGroup(2);
  b.gm->NextGroup();
  EXPECT_EQ(b.gm->currentGroup, 2);
  // Group 0 has a group after it, so below only the ended game can hold the index back.
  b.gm->SetGroup(0);
  b.gm->Win();
  b.gm->NextGroup();
  EXPECT_EQ(b.gm->currentGroup, 0);
}

TEST(GameManagerEnd, WinAndLoseHappenOnce) {
  Battle b;
  AddFixtureTemplates();
  b.LoadLevel({Json::array()});
  std::vector<bool> ended;
  b.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  // Here the loss comes first, so the single false shows that a later win cannot overturn it.
  b.gm->Lose();
  b.gm->Win();
  b.gm->Lose();
  EXPECT_EQ(ended, (std::vector<bool>{false}));
  EXPECT_TRUE(b.gm->endGame);
}

TEST(PlaySound, AtMostFourOfANameInFlightPerSecondOfGameTime) {
  Battle b;
  AddFixtureTemplates();
  b.LoadLevel({Json::array()});
  b.Frames(2);  // past the start-up freeze
  // Start-up leaves the time scale at 0, and then the plays counted below would not run out.
  Time::SetTimeScale(1);
  for (int i = 0; i < 5; ++i) b.gm->PlaySound("Hit");
  b.gm->PlaySound("Other");
  EXPECT_EQ(b.gm->sfxLimit["Hit"], 4);  // the fifth call was dropped
  EXPECT_EQ(b.gm->sfxLimit["Other"], 1);
  b.Frames(120);  // two seconds
  // The name stays in the map with a count of 0, and new plays are let through again.
  EXPECT_EQ(b.gm->sfxLimit["Hit"], 0);
  b.gm->PlaySound("Hit");
  EXPECT_EQ(b.gm->sfxLimit["Hit"], 1);

  // While time stands still the plays never leave the limiter.
  Time::SetTimeScale(0);
  b.Frames(180);
  EXPECT_EQ(b.gm->sfxLimit["Hit"], 1);
}

TEST(TutorialStage, StoredUnlessTheTutorialIsDisabled) {
  Battle b;
  AddFixtureTemplates();
  b.LoadLevel({Json::array()});
  // Stored while the tutorial is on. With it disabled, the later call for stage 3 writes nothing,
  // so the store still holds 2 while the getter answers 10000.
  b.gm->SetTutorialStage(2);
  EXPECT_EQ(b.gm->TutorialStage(), 2);
  b.data->disableTutorial = true;
  b.gm->SetTutorialStage(3);
  EXPECT_EQ(b.gm->TutorialStage(), 10000);
  EXPECT_EQ(Prefs().GetInt("TutorialStage", 0), 2);
}

TEST(GameManagerFlow, StartUpFreezesTimeAndStartGameRunsCombat) {
  Battle b;
  AddFixtureTemplates();
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, 30})}});
  EXPECT_EQ(b.gm, GameManager::Instance());
  b.Frames(2);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(b.gm->curHumans.size(), 1u);  // registered before the groups were hidden
  EXPECT_FALSE(b.Group(0)->activeSelf());
  b.gm->StartGame();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(b.gm->gameActive);
  EXPECT_TRUE(b.Group(0)->activeSelf());
  // Being registered is not enough to be visible: the enemy counts here because StartGame has just
  // shown its group.
  EXPECT_EQ(b.gm->curVisibleHumans.size(), 1u);
  // The player's unit is checked one frame after the start, when it has had a step to register.
  b.Frames(1);
  EXPECT_EQ(b.gm->curPlayerUnits.size(), 1u);
}
