/*
 * Checks that the rifle shows the parts of the stored upgrade levels and that the controls come
 * back after a shot. The part tests write levels to the store, then look at the models, their
 * parents and their poses. The reload tests fire at the sky and follow the two ways back: a quick
 * one while rounds are left, and a full one once the magazine is empty.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

/// A reload animator on each body model, as the rifle's body carries.
void AddReloadAnimators(Range& r) {
  // The body models must exist by now, so this is called after Load.
  auto clip = std::make_unique<AnimationClip>();
  clip->name = "RangeRifle.Ready";
  clip->length = 1;
  // The clip is moved into the asset store, so the state below has to use the pointer that Add
  // returns.
  auto* ready = static_cast<AnimationClip*>(Assets().Add(std::move(clip)));
  auto c = std::make_unique<AnimatorController>();
  c->name = "RangeRifle";
  c->AddParameter("Reload", AnimatorParameterType::Trigger);
  c->AddParameter("Reload Speed", AnimatorParameterType::Float, 1);
  // No transition leaves this state, so nothing uses up the Reload trigger and a test can still
  // read it as set.
  c->AddState("Ready", ready);
  ASSERT_TRUE(c->Build());
  auto* controller = static_cast<AnimatorController*>(Assets().Add(std::move(c)));
  for (const Ref<GameObject>& body : r.pc->sniperGun) body->AddComponent<Animator>()->SetController(controller);
}

}  // namespace

TEST(Rifle, PartsOfTheCurrentLevelsSitAtTheMountsOfTheBody) {
  struct Case {
    int body, zoom, suppressor, magazin;
    int bullets;
  };
  // The bullets follow the magazine level: 3 at level 0, 5 at level 1. In the last two cases some
  // part levels differ from the body level, which catches a pose looked up by the wrong one.
  for (Case c : {Case{0, 0, 0, 0, 3}, Case{1, 0, 1, 1, 5}, Case{1, 1, 0, 0, 3}}) {
    Range r;
    Prefs().SetInt("BodyLevel", c.body);
    Prefs().SetInt("ZoomLevel", c.zoom);
    Prefs().SetInt("SuppressorLevel", c.suppressor);
    Prefs().SetInt("MagazinLevel", c.magazin);
    r.Load({{Vec3{0}}});
    PlayerController* pc = r.pc;
    EXPECT_EQ(pc->BodyLevel(), c.body);
    EXPECT_EQ(pc->BulletCount, c.bullets);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(pc->sniperGun[k]->activeSelf(), k == c.body);
    struct Kind {
      const std::vector<Ref<GameObject>>& models;
      const std::vector<Vec3>& poses;
      int level;
    };
    for (const Kind& kind : {Kind{pc->zooms, pc->zoomPoses, c.zoom}, Kind{pc->suppressors, pc->suppressorPoses, c.suppressor},
                             Kind{pc->magazins, pc->magazinPoses, c.magazin}})
      for (int k = 0; k < 2; ++k) {
        GameObject* model = kind.models[k].Get();
        EXPECT_EQ(model->activeSelf(), k == kind.level) << model->name;
        // The model that is not in use has to move to the current body as well, not just the
        // active one.
        EXPECT_EQ(model->transform.parent(), &pc->sniperGun[c.body]->transform) << model->name;
        EXPECT_NEAR(glm::distance(model->transform.localPosition, kind.poses[c.body]), 0, 1e-5f) << model->name;
      }
  }
}

TEST(Rifle, LevelsAreReadFromTheStoreOnEveryAccess) {
  Range r;
  r.Load({{Vec3{0}}});
  r.pc->SetBodyLevel(1);
  EXPECT_EQ(Prefs().GetInt("BodyLevel"), 1);
  // Written straight to the store, past the controller, so a level it had cached would be stale on
  // the next line.
  Prefs().SetInt("MagazinLevel", 1);
  EXPECT_EQ(r.pc->MagazinLevel(), 1);
  // The models follow at the next UpdateUpgrades (the main menu leaving the 3D model view).
  r.pc->DisableGun();
  EXPECT_FALSE(r.world->ActiveScene()->Find("Sniper/Rig/Holder")->activeSelf());
  r.pc->UpdateUpgrades();
  EXPECT_TRUE(r.world->ActiveScene()->Find("Sniper/Rig/Holder")->activeSelf());
  EXPECT_TRUE(r.pc->sniperGun[1]->activeSelf());
  EXPECT_EQ(r.pc->magazins[1]->transform.parent(), &r.pc->sniperGun[1]->transform);
  EXPECT_EQ(r.pc->BulletCount, 5);
}

TEST(Reload, FastReloadRestoresTheControlsAtOnce) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  r.ShootAt({0, 60, 40});
  EXPECT_FALSE(r.Shown("Aim"));
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->canControll; }, 2));
  // The frame the bullet arrives: crosshair, stick, counter and rifle back, the view widening.
  EXPECT_TRUE(r.Shown("Aim"));
  EXPECT_TRUE(r.Shown("Stick"));
  EXPECT_TRUE(r.Shown("Counter"));
  EXPECT_FALSE(r.Shown("Scope"));
  EXPECT_TRUE(r.pc->sniperGun[0]->activeSelf());
  r.Frames(30);
  EXPECT_NEAR(r.cam->fieldOfView, 60, 1e-3f);
}

TEST(Reload, FullReloadPlaysTheAnimationAndRefills) {
  Range r;
  // One round at magazine level 0, so the first shot empties the rifle and a full reload follows.
  r.data->AmmoAmounts = {1, 5};
  r.Load({{Vec3{0}}});
  AddReloadAnimators(r);
  r.Start();
  ASSERT_EQ(r.pc->BulletCount, 1);
  r.ShootAt({0, 60, 40});
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->sniperGun[0]->activeSelf(); }, 2));
  Animator* animator = r.pc->sniperGun[0]->GetComponent<Animator>();
  // The animator gets 2 * 0.75 = 1.5, while the wait below follows from the rate of 2 alone.
  EXPECT_FLOAT_EQ(animator->GetFloat("Reload Speed"), 2 * 0.75f);
  EXPECT_TRUE(animator->GetBool("Reload"));
  EXPECT_FALSE(r.pc->canControll);
  EXPECT_FALSE(r.Shown("Stick"));
  // 1 / rate = 0.5 s of game time.
  r.Frames(28);
  // 28 frames are about 0.47 s, just short of the 0.5 s; the next 0.1 s has to cover the end.
  EXPECT_FALSE(r.pc->canControll);
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->canControll; }, 0.1f));
  EXPECT_EQ(r.pc->BulletCount, 1);
  EXPECT_TRUE(r.Shown("Stick"));
  EXPECT_TRUE(r.Shown("Aim"));
}

TEST(Reload, FullReloadAfterTheLevelEndedKeepsTheControlsHidden) {
  Range r;
  r.data->AmmoAmounts = {1, 5};
  r.Load({{Vec3{0}}});
  r.Start();
  r.ShootAt({0, 60, 40});
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->sniperGun[0]->activeSelf(); }, 2));
  r.gm->Lose();
  // 60 frames are 1 s, twice the length of the full reload, so a refill that ignored the lost
  // level would show in the count below.
  r.Frames(60);
  EXPECT_FALSE(r.pc->canControll);
  EXPECT_FALSE(r.Shown("Stick"));
  EXPECT_EQ(r.pc->BulletCount, 0);
}
