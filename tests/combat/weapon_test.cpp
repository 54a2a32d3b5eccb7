// The enemy weapons' shots: a submachine gun's bursts of light hits, a shotgun's pellets and its
// falloff with the distance, the sound each kind plays, and bad shot data refused by name.
#include <fstream>

#include "combat/battle_fixture.h"
#include "combat/models_fixture.h"
#include "engine/core/json.h"
#include "game/combat/enemy_bullet.h"
#include "game/combat/weapon.h"
#include "game/names.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace {

using namespace game;

Json TemplateFile(const std::string& name) {
  std::ifstream in(DataDir() + "/templates/" + name + ".json");
  return Json::parse(in);
}

}  // namespace

namespace models_test {
namespace {

TEST_F(ModelsTest, TheShippedShotgunHitsHardUpCloseAndLittleFromAfar) {
  GameObject* o = world.Instantiate("Weapon Shotgun");
  ASSERT_NE(o, nullptr);
  const Weapon* shotgun = o->GetComponent<Weapon>();
  ASSERT_NE(shotgun, nullptr);
  EXPECT_TRUE(shotgun->ShapesDamage());
  EXPECT_GT(shotgun->pellets, 1);
  struct Case { float distance; int damage; };
  // Full up to 4, 30 % from 10 on, a straight line between.
  for (Case c : {Case{0, 30}, Case{4, 30}, Case{5.5f, 25}, Case{8.5f, 14}, Case{10, 9}, Case{40, 9}}) {
    EXPECT_EQ(shotgun->ShotDamage(30, c.distance), c.damage) << "at " << c.distance;
  }
  EXPECT_EQ(shotgun->ShotDamage(1, 40), 1) << "a hit never rounds away";
  EXPECT_EQ(shotgun->ShotDamage(0, 0), 0) << "nor does a harmless one start hurting";

  // The other guns hit alike at any distance, with one bullet a shot.
  for (const char* name : {"Weapon Gun", "Weapon Rifle", "Weapon SniperGun", "Weapon Smg"}) {
    SCOPED_TRACE(name);
    GameObject* g = world.Instantiate(name);
    ASSERT_NE(g, nullptr);
    const Weapon* w = g->GetComponent<Weapon>();
    EXPECT_FALSE(w->ShapesDamage());
    for (float d : {0.0f, 10.0f, 60.0f}) EXPECT_EQ(w->ShotDamage(12, d), 12) << "at " << d;
  }
}

}  // namespace
}  // namespace models_test

TEST(WeaponShot, PelletsShareTheShotsDamageToTheLastPoint) {
  struct Case { int total, count; std::vector<int> shares; };
  const Case cases[] = {
      {30, 6, {5, 5, 5, 5, 5, 5}},
      {7, 3, {3, 2, 2}},
      {9, 1, {9}},
      {14, 6, {3, 3, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> shares;
    for (int i = 0; i < c.count; ++i) shares.push_back(PelletDamage(c.total, c.count, i));
    EXPECT_EQ(shares, c.shares) << c.total << " over " << c.count;
  }
}

TEST(WeaponShot, EachFiringKindPlaysItsOwnPackAndTheRestAreSilent) {
  struct Case { WeaponType kind; const char* sound; };
  const Case cases[] = {
      {WeaponType::None, nullptr},          {WeaponType::Gun, sounds::kGunShoot},
      {WeaponType::Rifle, sounds::kRifleShoot}, {WeaponType::Bat, nullptr},
      {WeaponType::SniperGun, sounds::kRifleShoot}, {WeaponType::Shield, nullptr},
      {WeaponType::Smg, sounds::kSmgShoot},     {WeaponType::Shotgun, sounds::kShotgunShoot},
  };
  ASSERT_EQ(std::size(cases), std::size(EnumNames<WeaponType>::names)) << "a new kind needs its sound decided";
  for (const Case& c : cases) {
    const char* got = ShotSound(c.kind);
    SCOPED_TRACE(EnumNames<WeaponType>::names[int(c.kind)]);
    if (!c.sound) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.sound);
    // The names test holds every listed pack against the shipped SoundHolder.
    EXPECT_NE(std::find_if(std::begin(kSoundPackNames), std::end(kSoundPackNames),
                           [&](const char* n) { return std::string(n) == got; }),
              std::end(kSoundPackNames));
  }
}

TEST(WeaponShot, BadShotFieldsAreRefusedNamingTheFileAndField) {
  struct Case { const char* field; Json value; const char* expected; };
  const Case cases[] = {
      {"pellets", 0, "Weapon Bad.json: /components/0/pellets: a shot needs at least one pellet, got 0"},
      {"falloffMin", 1.5, "Weapon Bad.json: /components/0/falloffMin: the share of the damage left must lie in 0..1"},
      {"falloffMin", -0.1, "Weapon Bad.json: /components/0/falloffMin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TempDir dir;
    std::filesystem::create_directories(dir / "templates");
    Json weapon = {{"name", "Weapon Bad"}, {"components", {{{"type", "Weapon"}, {"weaponType", "Shotgun"}, {c.field, c.value}}}}};
    std::ofstream(dir / "templates/Weapon Bad.json") << weapon.dump();
    std::vector<std::string> errors;
    Assets().Clear();
    EXPECT_FALSE(Assets().LoadFolder(dir.path(), errors));
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    Assets().Clear();
  }
}

namespace {

using namespace battle;

// An enemy `distance` from a lone unit that stands still, takes the hits and never answers.
void LoadDuel(Battle& b, Json enemySettings, float distance, Json enemyExtra = Json::object()) {
  Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", Settings(100000, 0, 1, 0)));
  Json enemy = EntityTemplate("EnemyFixture", "Human", enemySettings);
  for (auto& [k, v] : enemyExtra.items()) {
    if (k == "children") enemy["children"] = v;
    else enemy["components"][2][k] = v;
  }
  Assets().AddTemplate("EnemyFixture", enemy);
  b.AddCard("UnitFixture");
  b.LoadLevel({Json{EnemyAt({0, 0, distance})}});
}

Entity* TheUnit(Battle& b) {
  return b.world->ActiveScene()->Find("Spawn/S0")->transform.GetChild(0)->gameObject()->GetComponent<Entity>();
}

}  // namespace

TEST(EnemyWeapons, TheDockersSubmachineGunFiresBurstsOfLightHits) {
  // The shipped template's rhythm: five quick shots, then the long pause.
  Json settings = TemplateFile("EnemyDocker")["components"][0]["humanSettings"];
  settings.erase("hpTemplate");  // the fixture has no hit-point display
  const float quick = settings["attackDelay"], pause = settings["attackDelayLong"];
  const int perBurst = settings["delayLongEvery"], damage = settings["damage"];
  ASSERT_GT(perBurst, 1);
  ASSERT_GT(pause, 5 * quick);

  Battle b;
  LoadDuel(b, settings, 8);
  b.Start();
  Entity* unit = TheUnit(b);
  ASSERT_NE(unit, nullptr);
  // Every hit lands a fixed flight after its shot, so the gaps between hits are those between shots.
  std::vector<float> hitTimes;
  std::vector<int> hits;
  int hp = unit->lastCurHP();
  const float dt = 1.0f / 60;
  for (int frame = 0; frame < 600 && int(hitTimes.size()) < 2 * perBurst + 1; ++frame) {
    b.Frames(1, dt);
    if (unit->lastCurHP() != hp) {
      hits.push_back(hp - unit->lastCurHP());
      hitTimes.push_back(float(frame) * dt);
      hp = unit->lastCurHP();
    }
  }
  ASSERT_EQ(int(hitTimes.size()), 2 * perBurst + 1);
  EXPECT_EQ(hits, std::vector<int>(hits.size(), damage)) << "one light hit a shot";
  for (size_t i = 1; i < hitTimes.size(); ++i) {
    const bool burstEnds = i % size_t(perBurst) == 0;
    const float gap = hitTimes[i] - hitTimes[i - 1];
    // The pause ends on a frame: a gap may run up to one frame long, and the carried-over
    // remainder may make the next one a frame short.
    EXPECT_NEAR(gap, burstEnds ? pause : quick, dt * 1.01f) << "gap " << i;
  }
}

TEST(EnemyWeapons, AShotgunBlastSpreadsInPelletsAndLosesItsPunchWithTheDistance) {
  struct Case { int damage; float distance; size_t pellets; int hpLost; };
  const Case cases[] = {
      {30, 2, 6, 30}, {30, 5.5f, 6, 25}, {30, 8.5f, 6, 14}, {30, 20, 6, 9},
      {3, 2, 3, 3},  // no pellet without a hit point to carry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damage << " at " << c.distance);
    Battle b;
    Assets().AddTemplate("Weapon Shotgun", TemplateFile("Weapon Shotgun"));
    // One blast in the test: the next would come long after.
    LoadDuel(b, Settings(50, c.damage, 30, 0, 20), c.distance,
             Json{{"ExternalWeapon", "Gun#Weapon"},
                  {"children", {{{"name", "Gun"}, {"template", "Weapon Shotgun"}, {"position", {0, 1.2, 0.3}}}}}});
    b.Start();
    Entity* unit = TheUnit(b);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(b.RunUntil([] { return !FindObjectsOfType<EnemyBullet>().empty(); }, 2));
    const auto pellets = FindObjectsOfType<EnemyBullet>();
    EXPECT_EQ(pellets.size(), c.pellets);
    ASSERT_TRUE(b.RunUntil([] { return FindObjectsOfType<EnemyBullet>().empty(); }, 2));
    EXPECT_EQ(100000 - unit->lastCurHP(), c.hpLost);
  }
}

// The shipped enemies in a fight, armed from the shipped game data as the levels field them:
// each one opens fire on the squad's unit with its own weapon, and nothing complains.
TEST(EnemyWeapons, EveryShippedEnemyShootsTheSquadWithItsOwnWeapon) {
  const char* const enemies[] = {"EnemyBandit", "EnemyMafia", "EnemyThug", "EnemyBrute", "EnemySniper",
                                 "EnemyDocker", "EnemyForeman", "EnemyMilitia", "EnemyMilitiaGunner",
                                 "EnemySnowTrooper", "EnemySnowMarksman", "EnemyRooftopAgent", "EnemyRooftopHood",
                                 "EnemyHeavy", "EnemyShieldBearer"};
  for (const char* name : enemies) {
    SCOPED_TRACE(name);
    Battle b;
    std::vector<std::string> errors;
    Assets().Clear();  // the shipped tuning in place of the fixture's
    ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors.front());
    b.data = Assets().Find<GameData>("GameData");
    ASSERT_NE(b.data, nullptr);
    b.data->Init();
    // A unit that stands and takes it: the card's unit, made very hard to kill.
    b.LoadLevel({Json{EnemyAt({0, 0, 6}, name)}});
    Log::Clear();
    b.Start();
    b.Frames(2);
    Entity* unit = TheUnit(b);
    ASSERT_NE(unit, nullptr);
    unit->hp->curHP = unit->hp->maxHP = 100000;
    Entity* enemy = b.Group(0)->transform.GetChild(0)->gameObject()->GetComponent<Entity>();
    ASSERT_TRUE(enemy->weapon);
    EXPECT_EQ(enemy->weapon->type, enemy->weaponType);
    EXPECT_TRUE(b.RunUntil([&] { return unit->lastCurHP() < 100000; }, 4)) << "never hit the unit";
    for (const LogLine& l : Log::Lines()) EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
  }
}
