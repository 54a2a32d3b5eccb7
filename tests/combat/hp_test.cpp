/*
 * Checks how hit points are shown: the numbers that fly off at a hit, the bar over one entity and
 * the bar for the whole squad. HP holds the count, and its TakeDamage updates the label, moves the
 * fill and reports a death. HPBar and TotalHPBar only read hit points and are moved on by Step
 * with a chosen time, which makes each animation state exact. The expected values follow the order
 * of the hits and steps, so inserting one shifts those after it. The disableHealthBars switch in
 * the shared game data silences both numbers and bars.
 */
#include "combat/battle_fixture.h"
#include "engine/core/json.h"
#include "engine/ui/ui.h"

using namespace battle;

namespace {

/// A bare entity built in code: its hit points come without a display template.
Entity* MakeEntity(int hp) {
  auto* obj = GameObject::Create("Bare");
  auto* e = obj->AddComponent<Entity>();
  e->hp->Init(hp, nullptr);
  return e;
}

}  // namespace

// Only a positive count is a gain. Zero belongs with the losses, so it shows as a red "-0".
TEST(HPNumbers, TextAndColourOfAChange) {
  const Color green{0.07f, 1, 0.07f, 1}, red{1, 0.07f, 0.07f, 1};
  struct Case { int count; const char* text; Color color; };
  for (Case c : {Case{5, "+5", green}, Case{-3, "-3", red}, Case{0, "-0", red}, Case{-120, "-120", red}}) {
    EXPECT_EQ(HP::DeductibleText(c.count), c.text);
    EXPECT_EQ(HP::DeductibleColor(c.count), c.color) << c.count;
  }
}

TEST(HPNumbers, EveryHitSpawnsItsOwnNumberUnlessHealthBarsAreOff) {
  Battle b;
  b.world->RegisterSceneJson("Empty", Json{{"objects", Json::array()}});
  ASSERT_TRUE(b.world->LoadSceneNow("Empty"));
  Assets().AddTemplate("NumberFixture", Json{{"name", "NumberFixture"}, {"components", {{{"type", "TextLabel3D"}}}}});
  auto* obj = GameObject::Create("HP");
  auto* hp = obj->AddComponent<HP>();
  // HP finds the template for its numbers by this name, so it must match the one registered above.
  hp->deductibleHP.name = "NumberFixture";
  hp->Init(100, nullptr);
  // A hit that does no damage still spawns a number.
  hp->TakeDamage(0);
  hp->TakeDamage(7);
  std::vector<std::pair<std::string, Color>> shown;
  for (TextLabel3D* l : TextLabel3D::All()) shown.push_back({l->text, l->color});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "-0");
  EXPECT_EQ(shown[1].first, "-7");
  EXPECT_EQ(shown[1].second, Color(1, 0.07f, 0.07f, 1));

  b.Frames(60);  // the numbers fly off and go
  EXPECT_TRUE(TextLabel3D::All().empty());
  b.data->disableHealthBars = true;
  hp->TakeDamage(1);
  b.Frames(1);
  EXPECT_TRUE(TextLabel3D::All().empty());
}

// The fill's x is zeroSliderPos times the missing fraction: after 75 damage 0.25 is left, so x =
// -2 * 0.75 = -1.5. Below zero the position stops at -2, while the label shows the true -10.
TEST(HPBarFill, SlidesWithTheFractionAndTheTrailFollows) {
  Battle b;
  b.world->RegisterSceneJson("Empty", Json{{"objects", Json::array()}});
  ASSERT_TRUE(b.world->LoadSceneNow("Empty"));
  auto* obj = GameObject::Create("HP");
  auto* fill = GameObject::Create("Fill", &obj->transform);
  auto* trail = GameObject::Create("Trail", &obj->transform);
  auto* label = obj->AddComponent<TextLabel3D>();
  auto* hp = obj->AddComponent<HP>();
  hp->slider = fill;
  hp->oldHPSlider = trail;
  hp->txt = label;
  hp->zeroSliderPos = -2;
  int deaths = 0;
  hp->Init(100, [&] { ++deaths; });
  struct Step { int damage; float x; const char* text; bool dies; };
  for (Step s : {Step{75, -1.5f, "25", false}, Step{24, -1.98f, "1", false}, Step{11, -2, "-10", true}}) {
    // TakeDamage returns true for the hit that kills, and the callback given to Init runs once for
    // it.
    EXPECT_EQ(hp->TakeDamage(s.damage), s.dies);
    EXPECT_NEAR(fill->transform.localPosition.x, s.x, 1e-5f);
    EXPECT_EQ(label->text, s.text);
  }
  EXPECT_EQ(deaths, 1);
  // A Ref turns false when its object is destroyed, which the raw pointer could not show. It has
  // to be taken before the frame that removes the display.
  Ref<GameObject> display = obj;
  b.Frames(1);
  EXPECT_FALSE(display);  // the display goes with the last hit point
}

TEST(HPBarFill, TrailCatchesUpIn066Seconds) {
  Battle b;
  b.world->RegisterSceneJson("Empty", Json{{"objects", Json::array()}});
  ASSERT_TRUE(b.world->LoadSceneNow("Empty"));
  auto* obj = GameObject::Create("HP");
  auto* fill = GameObject::Create("Fill", &obj->transform);
  auto* trail = GameObject::Create("Trail", &obj->transform);
  auto* hp = obj->AddComponent<HP>();
  hp->slider = fill;
  hp->oldHPSlider = trail;
  hp->zeroSliderPos = -2;
  hp->Init(100, nullptr);
  // Half the hit points are gone, so the trail heads for x = -1. After 20 frames (0.33 s) it must
  // be on its way, and after 50 (0.83 s) it must have arrived.
  hp->TakeDamage(50);
  b.Frames(20);
  EXPECT_LT(trail->transform.localPosition.x, 0);
  EXPECT_GT(trail->transform.localPosition.x, -1);
  b.Frames(30);
  EXPECT_FLOAT_EQ(trail->transform.localPosition.x, -1);
}

TEST(HPBar, RevealsOnFirstDamageFastFillerFallsSlowOneWaitsThenDrains) {
  Battle b;
  b.world->RegisterSceneJson("Empty", Json{{"objects", Json::array()}});
  ASSERT_TRUE(b.world->LoadSceneNow("Empty"));
  Entity* e = MakeEntity(100);
  auto* barObj = GameObject::Create("Bar");
  auto* group = barObj->AddComponent<CanvasGroup>();
  auto* bar = barObj->AddComponent<HPBar>();
  bar->Target = e;
  bar->Filler = barObj->AddComponent<Image>();
  bar->Filler2 = GameObject::Create("Fast", &barObj->transform)->AddComponent<Image>();
  bar->Group = group;
  group->alpha = 0;

  // Each row is one Step and gives the values after it. At 5 per second, 0.1 s moves the fast
  // filler by 0.5, just enough to fall from 1 to 0.5 in a single step.
  struct Step { int damage; float dt; float fast, slow, alpha; };
  const Step steps[] = {
      {0, 0.1f, 1, 1, 0},          // full: hidden
      {50, 0.1f, 0.5f, 1, 0},      // first damage: fast filler falls at 5/s, reveal starts next frame
      {0, 0.1f, 0.5f, 1, 0.5f},    // slow filler waits...
      {0, 0.1f, 0.5f, 0.9f, 1},    // ...0.2 s unchanged, then drains at 1/s
      {0, 0.1f, 0.5f, 0.8f, 1},
      {-30, 0.1f, 0.8f, 0.8f, 1},  // a rise moves both up at once
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (s.damage > 0) e->hp->TakeDamage(s.damage);
    // Subtracting the negative damage raises curHP from 50 to 80, hence 0.8 for both fillers.
    if (s.damage < 0) e->hp->NotAnimAddHP(0), e->hp->curHP -= s.damage;
    bar->Step(s.dt);
    EXPECT_NEAR(bar->Filler2->fillAmount, s.fast, 1e-4f) << "step " << i;
    EXPECT_NEAR(bar->Filler->fillAmount, s.slow, 1e-4f) << "step " << i;
    EXPECT_NEAR(group->alpha, s.alpha, 1e-4f) << "step " << i;
  }
  b.data->disableHealthBars = true;
  bar->Step(0.1f);
  // The bar disappears in one step, from an alpha of 1 straight to 0.
  EXPECT_EQ(group->alpha, 0);
}

// The target is the sum of current hit points over the sum of the maxima, dead units included. The
// bar falls by at most 0.5 per second, so 0.1 s takes it from 1 to 0.95, and it stops at the
// target of 0.25 without passing it.
TEST(TotalHPBar, FallsAtHalfABarPerSecondAndRisesAtOnce) {
  Battle b;
  Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", Settings(100, 10, 20)));
  b.AddCard("UnitFixture");
  Prefs().SetInt("PlayerCard_1", 0);
  b.LoadLevel({Json::array()}, 2);
  auto* obj = GameObject::Create("Squad");
  auto* bar = obj->AddComponent<TotalHPBar>();
  bar->SliderRT = obj->AddComponent<Image>();
  bar->Group = obj->AddComponent<CanvasGroup>();
  bar->Step(0.1f);  // on the main menu: no squad yet, nothing to show
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 0);
  EXPECT_EQ(bar->Group->alpha, 0);
  b.Start();
  b.Frames(1);
  ASSERT_EQ(b.gm->curPlayerUnits.size(), 2u);
  bar->Step(0.1f);
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 1);
  EXPECT_EQ(bar->Group->alpha, 1);
  // Keep the pointer: the death takes this unit out of curPlayerUnits, so index 0 means the
  // survivor from then on.
  Entity* first = b.gm->curPlayerUnits[0].Get();
  first->TakeDamage(150, {}, nullptr, {}, 1);  // dies at -50: still counted
  ASSERT_TRUE(first->death);
  bar->Step(0.1f);
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 0.95f);
  bar->Step(1);
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 0.45f);
  bar->Step(1);
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 0.25f);  // (-50 + 100) / 200
  b.gm->curPlayerUnits[0]->hp->NotAnimAddHP(100);     // the survivor: 200 of 200
  bar->Step(0.1f);
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 0.5f);   // (-50 + 200) / 300, at once
  b.gm->curPlayerUnits[0]->TakeDamage(1000, {}, nullptr, {}, 1);  // the whole squad dead: still shown
  bar->Step(0.1f);
  EXPECT_EQ(bar->Group->alpha, 1);
}
