// Finding bones by name, what gets written to them, and clips driving component fields.
#include "anim/anim_fixture.h"

using namespace anim_test;

namespace {

// Opts in to animation by handing out a pointer to its field; any other property name gets
// nullptr.
class Lamp : public Component, public IAnimatedFloats {
 public:
  float intensity = 1;
  float* AnimatedFloat(std::string_view property) override { return property == "intensity" ? &intensity : nullptr; }
};

struct BindingTest : AnimTest {};

}  // namespace

TEST_F(BindingTest, BonesAreFoundByNameAtAnyDepth) {
  GameObject* unit = GameObject::Create("Soldier");
  Transform* hips = CreateHumanoidBones(unit->transform);
  ASSERT_NE(hips, nullptr);
  // Turns 90 degrees in one second, so the 30 frames of 1/60 s stepped below should leave the
  // forearm at half of that, -45.
  auto clip = Ramp("Wave", 0, -90, 1, false, "LowerArm.R");
  AnimatorController* c = Controller();
  c->AddState("Wave", clip);
  ASSERT_TRUE(c->Build());
  Animator* a = unit->AddComponent<Animator>();
  a->SetController(c);
  for (const char* bone : kHumanoidBones) {
    Transform* t = a->FindBone(bone);
    ASSERT_NE(t, nullptr) << bone;
    EXPECT_EQ(t->gameObject()->name, bone);
  }
  // An unknown name must give null rather than some other bone.
  EXPECT_EQ(a->FindBone("Tail"), nullptr);
  // The rig stands 1.8 tall: the head's top is 0.2 above the Head bone.
  EXPECT_NEAR(a->FindBone("Head")->position().y, 1.60f, 1e-4f);
  EXPECT_NEAR(a->FindBone("Foot.L")->position().y, 0.06f, 1e-4f);
  EXPECT_LT(a->FindBone("Hand.L")->position().x, 0) << "left is -x";
  Step(30);
  EXPECT_NEAR(PitchOf(a->FindBone("LowerArm.R")->gameObject()), -45, 1);
}

TEST_F(BindingTest, RebindFindsBonesAddedLaterAndGoneBonesAreSkipped) {
  AnimatorController* c = Controller();
  c->AddState("Lift", Ramp("Lift", 0, 90, 1, false, "Gun"));
  GameObject* arm = nullptr;
  Animator* a = Unit(c, &arm);
  Step();  // "Gun" is not there yet: nothing to move, nothing breaks
  GameObject* gun = GameObject::Create("Gun", &arm->transform);
  // Together with the step above, 30 frames have now played, so the clip itself is at 45 degrees
  // while the gun has not moved.
  Step(29);
  EXPECT_NEAR(PitchOf(gun), 0, 1e-4) << "the lookup is cached until Rebind";
  a->Rebind();
  Step();
  // The 31st frame of a 90 degree, 60 frame turn gives 46.5 degrees. Had Rebind restarted the
  // state, the gun would be near 1.5, well outside the tolerance.
  EXPECT_NEAR(PitchOf(gun), 31 * 90 / 60.f, 0.5f) << "Rebind keeps the state's time";
  // Destroyed without another Rebind, so that the steps that follow run with a binding whose bone
  // has gone.
  Destroy(gun);
  Step(5);  // the cached bone is gone: skipped, no crash
  EXPECT_EQ(a->FindBone("Gun"), nullptr);
}

TEST_F(BindingTest, OnlyAnimatedChannelsAreWrittenAndUnusedOnesReturnToRest) {
  // "Aim" turns the arm; "Walk" moves the body. Neither ever writes the arm's position.
  auto* aim = Ramp("Aim", 0, 60, 1, true);
  auto* walk = Pose("Walk", 0, "Body");
  // Pose fills in a rotation curve; it is cleared so that Walk holds nothing but the position
  // curve added next.
  walk->curves.clear();
  walk->AddCurve("Body", BoneChannel::Position, {{0, {0, 0.5f, 0}}});
  AnimatorController* c = Controller();
  c->AddState("Aim", aim);
  c->AddState("Walk", walk);
  GameObject* arm = nullptr;
  Animator* a = Unit(c, &arm);
  // Set before the first step and different from zero, so a stray write to the arm's position
  // would show up in the check below.
  arm->transform.localPosition = {0.3f, 0, 0};
  Step(30);
  // Half a second of a 60 degree per second turn.
  EXPECT_NEAR(PitchOf(arm), 30, 0.5f);
  a->Play("Walk");
  Step();
  EXPECT_NEAR(PitchOf(arm), 0, 1e-4) << "Walk does not animate the arm: back to its rest pose";
  EXPECT_EQ(arm->transform.localPosition, Vec3(0.3f, 0, 0)) << "no clip animates it: left alone";
  EXPECT_EQ(a->FindBone("Body")->localPosition, Vec3(0, 0.5f, 0));
}

TEST_F(BindingTest, RelativeCurvesMoveFromTheRestPose) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = 1;
  // The last argument makes the keys offsets from the rest pose instead of absolute values, here
  // and for the rotation below.
  clip->AddCurve("Arm", BoneChannel::Position, {{0, {0, 0, 0}}, {1, {0, 0, -0.1f}}}, Interpolation::Linear, true);
  clip->AddCurve("Arm", BoneChannel::Rotation, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}, Interpolation::Linear, true);
  AnimatorController* c = Controller();
  c->AddState("Slide", clip.get());
  GameObject* arm = nullptr;
  GameObject* unit = GameObject::Create("Unit");
  arm = GameObject::Create("Arm", &unit->transform);
  // A rest pose away from the origin and already turned, so that absolute and relative results
  // cannot be confused.
  arm->transform.localPosition = {1, 2, 3};
  arm->transform.localRotation = math::Euler(0, 90, 0);
  ASSERT_TRUE(c->Build());
  Animator* a = unit->AddComponent<Animator>();
  a->SetController(c);
  // One frame past the clip's one second length, so both curves are expected at their last key.
  Step(61);
  // The offset is added along the parent's axes: z goes from 3 to 2.9 although the arm itself is
  // turned 90 degrees about y.
  EXPECT_NEAR(glm::length(arm->transform.localPosition - Vec3(1, 2, 2.9f)), 0, 1e-4f);
  // The curve's rotation is multiplied on the right of the rest rotation, so it turns about the
  // arm's own axes; the reverse order would give another pose.
  EXPECT_LT(math::Angle(arm->transform.localRotation, math::Euler(0, 90, 0) * math::Euler(0, 0, 90)), 0.01f);
}

TEST_F(BindingTest, PropertyCurvesDriveFieldsThatOptIn) {
  auto* flash = Ramp("Flash", 0, 0, 1, false);
  // Ramp serves only to make a named, non-looping clip owned by the fixture; its bone curve is
  // dropped for the property curve.
  flash->curves.clear();
  flash->AddProperty("Body", "", "intensity", {{0, 5}, {1, 0}}, Interpolation::Linear);
  AnimatorController* c = Controller();
  c->AddState("Flash", flash);
  GameObject* unit = GameObject::Create("Unit");
  GameObject* body = GameObject::Create("Body", &unit->transform);
  Lamp* lamp = body->AddComponent<Lamp>();
  ASSERT_TRUE(c->Build());
  Animator* a = unit->AddComponent<Animator>();
  a->SetController(c);
  Step(30);
  // Halfway from 5 to 0. The field starts at 1, so neither this value nor the final 0 can be a
  // leftover default.
  EXPECT_NEAR(lamp->intensity, 2.5f, 0.1f);
  // 90 frames in all, half a second beyond the end: a clip that does not loop must hold its last
  // value, where a looping one would be back near 2.5.
  Step(60);
  EXPECT_NEAR(lamp->intensity, 0, 1e-5f);
}

TEST_F(BindingTest, SmoothCurvesPassThroughTheirKeysWithoutOvershoot) {
  AnimationClip clip;
  clip.length = 2;
  // No interpolation is passed, so this exercises the default one. Two equal keys in the middle
  // form a hold, where a smooth curve that kept its incoming slope would dip below -1.
  BoneCurve& c = clip.AddCurve("Bolt", BoneChannel::Position,
                               {{0, {0, 0, 0}}, {0.5f, {0, 0, -1}}, {1.5f, {0, 0, -1}}, {2, {0, 0, 0}}});
  ASSERT_TRUE(clip.Build());
  for (float t = 0; t <= 2; t += 0.05f) {
    const float z = c.Evaluate(t).z;
    // All keys lie between -1 and 0, so any sample outside that range, beyond rounding, is
    // overshoot.
    EXPECT_GE(z, -1 - 1e-5f) << t;
    EXPECT_LE(z, 1e-5f) << t;
    if (t >= 0.5f && t <= 1.5f) {
      EXPECT_NEAR(z, -1, 1e-5f) << "a hold stays held at " << t;
    }
  }
  EXPECT_NEAR(c.Evaluate(0.25f).z, -0.5f, 1e-4f) << "eased, symmetric between two flat ends";
}
