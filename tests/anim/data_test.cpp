// The shipped controllers and clips in data/assets/anim, and refusal of malformed ones.
#include "support/paths.h"
#include <filesystem>
#include <fstream>

#include "anim/anim_fixture.h"
#include "engine/core/json.h"
#include "support/temp_dir.h"

using namespace anim_test;
namespace fs = std::filesystem;

namespace {

// Loads a temporary copy of the animation folder into the shared asset store, puts Animators on
// small objects, sets parameters and steps frames, then looks at state names, raised events and
// bone transforms. The fixture loads the untouched copy before each of its tests and empties the
// store afterwards. The last test does its own loading: each case breaks one value in one file and
// expects the whole load to be refused with an error naming the file and the JSON pointer. Frame
// counts assume 60 frames a second, so 30 frames are half a second.
const std::string kAnimData = SourceDir() + "/data/assets/anim";

// A data folder holding a copy of the shipped animation assets, one file changed by `edit`.
std::string DataCopy(const TempDir& dir, const std::string& file = "", const std::function<void(Json&)>& edit = {}) {
  // The copy lives inside `dir`, so the TempDir has to outlive every use of the returned path.
  const std::string root = dir / "data";
  fs::create_directories(root + "/assets");
  fs::copy(kAnimData, root + "/assets/anim", fs::copy_options::recursive);
  // Without a file name the copy stays as shipped and `edit` is not called; with one, `edit` must
  // hold a function, since calling an empty std::function throws.
  if (!file.empty()) {
    Json j;
    // The stream is a temporary that closes at the end of this statement, so the file is no longer
    // open when it is rewritten below.
    std::ifstream(root + "/assets/anim/" + file) >> j;
    edit(j);
    // This temporary too is flushed and closed at the semicolon, so a load that follows reads the
    // complete text.
    std::ofstream(root + "/assets/anim/" + file) << j.dump(2);
  }
  return root;
}

struct ShippedData : AnimTest {
  TempDir dir;
  void SetUp() override {
    AnimTest::SetUp();
    std::vector<std::string> errors;
    // The store is shared by all tests, so whatever an earlier one left there is dropped before
    // loading.
    Assets().Clear();
    // A fatal failure here makes the test framework skip the test body, so the tests can count on
    // the assets being present. The first error, if there is one, goes into the message.
    ASSERT_TRUE(Assets().LoadFolder(DataCopy(dir), errors)) << (errors.empty() ? "" : errors.front());
  }
  void TearDown() override { Assets().Clear(); }

  // Builds an object named after the controller and gives it its bones before the Animator is
  // added. An empty list means the full humanoid skeleton; otherwise each name becomes a direct
  // child, which is enough for props with one moving part.
  Animator* Spawn(const std::string& controllerName, const std::vector<const char*>& bones = {}) {
    auto* c = Assets().Find<AnimatorController>(controllerName);
    EXPECT_NE(c, nullptr) << controllerName;
    GameObject* o = GameObject::Create(controllerName);
    if (bones.empty()) CreateHumanoidBones(o->transform);
    for (const char* b : bones) GameObject::Create(b, &o->transform);
    Animator* a = o->AddComponent<Animator>();
    a->SetController(c);
    return a;
  }
  // The bone must exist, because the lookup result is used without a null test.
  static Quat Local(Animator* a, const char* bone) { return a->FindBone(bone)->localRotation; }
};

}  // namespace

TEST_F(ShippedData, HumanoidStateFollowsTheGamesOrders) {
  struct Case {
    std::vector<const char*> on, off;  // bools set true / false (UsesGun starts true)
    const char* state;
  };
  // The rows pin down which order wins when several are set. HandsUp beats Run, and Run beats
  // Shoot and Kneeling. Melee with Shoot gives SwingBat even when Kneeling is set, while kneeling
  // without Melee gives KneelShoot whether or not UsesGun is set.
  const Case cases[] = {
      {{}, {}, "Idle"},
      {{"Run"}, {}, "Run"},
      {{"Run", "Shoot", "Kneeling"}, {}, "Run"},
      {{"Shoot"}, {}, "ShootRifle"},
      {{"Shoot"}, {"UsesGun"}, "ShootPistol"},
      {{"Shoot", "Melee"}, {"UsesGun"}, "SwingBat"},
      {{"Shoot", "Melee", "Kneeling"}, {"UsesGun"}, "SwingBat"},
      {{"Shoot", "Kneeling"}, {}, "KneelShoot"},
      {{"Shoot", "Kneeling"}, {"UsesGun"}, "KneelShoot"},
      {{"Kneeling"}, {}, "KneelIdle"},
      {{"HandsUp", "Run", "Shoot"}, {}, "HandsUp"},
  };
  for (const Case& k : cases) {
    Animator* a = Spawn("Humanoid");
    for (const char* p : k.on) a->SetBool(p, true);
    for (const char* p : k.off) a->SetBool(p, false);
    Step(30);
    EXPECT_EQ(a->CurrentStateName(), k.state) << testing::PrintToString(k.on);
    // One more second in the same state catches two transitions that keep handing the unit back
    // and forth, which a single look could miss.
    Step(60);
    EXPECT_EQ(a->CurrentStateName(), k.state) << "settled, no flicker between states";
    EXPECT_FALSE(a->IsInTransition());
    // Clearing every order always brings the unit back to standing idle.
    for (const char* p : {"Run", "Shoot", "Kneeling", "HandsUp", "Melee"}) a->SetBool(p, false);
    // UsesGun keeps the value the case gave it, so the way back to Idle must not depend on the
    // weapon.
    Step(30);
    EXPECT_EQ(a->CurrentStateName(), "Idle") << "from " << k.state;
    Destroy(a->gameObject());
  }
}

TEST_F(ShippedData, HumanoidCheersUntilToldToStand) {
  Animator* a = Spawn("Humanoid");
  a->SetTrigger("Cheer");
  // A full second passes without the state ending by itself; only the second trigger leads out.
  Step(60);
  EXPECT_EQ(a->CurrentStateName(), "Cheer");
  a->SetTrigger("Stand");
  Step(30);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // GetBool also reads triggers, and false here means that the transitions taken have consumed
  // both of them.
  EXPECT_FALSE(a->GetBool("Stand"));
  EXPECT_FALSE(a->GetBool("Cheer"));
}

TEST_F(ShippedData, AttackStatesRaiseAttackOncePerCycleAtShootingSpeed) {
  struct Case {
    const char* state;
    std::vector<const char*> on, off;
  };
  const Case cases[] = {{"ShootRifle", {"Shoot"}, {}},
                        {"ShootPistol", {"Shoot"}, {"UsesGun"}},
                        {"SwingBat", {"Shoot", "Melee"}, {"UsesGun"}},
                        {"KneelShoot", {"Shoot", "Kneeling"}, {}}};
  for (const Case& k : cases) {
    for (float rate : {1.0f, 2.0f}) {
      Animator* a = Spawn("Humanoid");
      auto* log = a->gameObject()->AddComponent<EventLog>();
      // Rate and orders are set before the first frame, so that one frame is enough to enter the
      // state under test.
      a->SetFloat("ShootingSpeed", rate);
      for (const char* p : k.on) a->SetBool(p, true);
      for (const char* p : k.off) a->SetBool(p, false);
      Step();
      ASSERT_EQ(a->CurrentStateName(), k.state);
      const AnimatorController* c = a->Controller();
      const AnimationClip* clip = c->states[c->FindState(k.state)].clip.ptr;
      // Fatal on purpose: the lines below index the first event, and the expected count only holds
      // for a clip with a single event.
      ASSERT_EQ(clip->events.size(), 1u) << k.state;
      EXPECT_EQ(clip->events[0].functionName, "Attack");
      Step(180);  // 3 s in the state
      // Clip time rather than real time: 180 frames are 3 s, which at rate 2 play 6 s of the clip.
      const double played = 180 * double(kFrame) * rate;
      // The event is due at its time plus any whole number of clip lengths. For a clip of 1 s with
      // the event at 0.25, 3 s played give floor(2.75) + 1 = 3 passes, at 0.25, 1.25 and 2.25.
      // Rounding down also gives 0 when the first pass is not yet reached.
      const int expected = int(std::floor((played - clip->events[0].time) / clip->length)) + 1;
      EXPECT_EQ(log->Count("Attack"), expected) << k.state << " at ShootingSpeed " << rate;
      Destroy(a->gameObject());
    }
  }
}

TEST_F(ShippedData, HumanoidPosesStayOnTheirFeet) {
  // Sampled through each clip: feet never sink through the ground, the head stays up (lower
  // when kneeling), and the shooting poses hold the hands out in front of the chest.
  struct Case {
    const char* state;
    float headMin, headMax;
    // False leaves the hands unchecked; it does not demand that they stay back.
    bool handsForward;
  };
  const Case cases[] = {
      {"Idle", 1.5f, 1.7f, false},        {"Run", 1.4f, 1.7f, false},        {"ShootRifle", 1.5f, 1.7f, true},
      {"ShootPistol", 1.5f, 1.7f, false}, {"SwingBat", 1.4f, 1.7f, false},   {"KneelIdle", 0.9f, 1.3f, false},
      {"KneelShoot", 0.9f, 1.3f, true},   {"HandsUp", 1.3f, 1.65f, false},   {"Cheer", 1.45f, 1.75f, false},
  };
  for (const Case& k : cases) {
    Animator* a = Spawn("Humanoid");
    // Twenty samples run from 0 to 0.95 of the clip, so the end point itself is not sampled.
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(a->Play(k.state, i / 20.f));
      // Play only picks state and time; evaluating with a step of 0 poses the bones there without
      // moving the clock on.
      a->Evaluate(0);
      for (const char* foot : {"Foot.L", "Foot.R"})
        EXPECT_GT(a->FindBone(foot)->position().y, 0.03f) << k.state << " at " << i / 20.f << " " << foot;
      const float head = a->FindBone("Head")->position().y;
      EXPECT_GT(head, k.headMin) << k.state;
      EXPECT_LT(head, k.headMax) << k.state;
      if (k.handsForward) {
        // Hands are measured from the chest, so a pose that leans or shifts the whole body does
        // not pass by that alone.
        const Vec3 chest = a->FindBone("Chest")->position();
        for (const char* hand : {"Hand.L", "Hand.R"})
          EXPECT_GT(a->FindBone(hand)->position().z - chest.z, 0.1f) << k.state << " " << hand;
      }
    }
    Destroy(a->gameObject());
  }
  // The run swings the legs against each other.
  Animator* a = Spawn("Humanoid");
  a->Play("Run", 0);
  a->Evaluate(0);
  // Both values are copied now, because the next Play and Evaluate move the same bones.
  const float left = a->FindBone("Foot.L")->position().z, right = a->FindBone("Foot.R")->position().z;
  EXPECT_GT(left, 0.15f);
  EXPECT_LT(right, -0.1f);
  // Half a cycle later the feet must have swapped places, with the same limits applied to the
  // opposite foot.
  a->Play("Run", 0.5f);
  a->Evaluate(0);
  EXPECT_LT(a->FindBone("Foot.L")->position().z, -0.1f);
  EXPECT_GT(a->FindBone("Foot.R")->position().z, 0.15f);
}

TEST_F(ShippedData, PropsOpenReloadAndSwing) {
  Animator* box = Spawn("MoneyCase", {"Lid"});
  box->SetBool("Opened", true);
  Step(60);
  // The whole rotation is compared as one angle with a small tolerance, which avoids comparing
  // quaternion components that may differ in sign for the same rotation.
  EXPECT_LT(math::Angle(Local(box, "Lid"), math::Euler(-110, 0, 0)), 0.5f);
  box->SetBool("Opened", false);
  Step(60);
  EXPECT_LT(math::Angle(Local(box, "Lid"), math::kIdentity), 0.5f);

  for (float speed : {1.0f, 2.0f}) {
    // Built by hand instead of with Spawn, because the bolt needs its own rest position before the
    // Animator is added.
    GameObject* body = GameObject::Create("Rifle");
    Transform* bolt = &GameObject::Create("Bolt", &body->transform)->transform;
    Transform* mag = &GameObject::Create("Magazine", &body->transform)->transform;
    bolt->localPosition = {0, 0.04f, 0.1f};  // wherever the model puts them
    Animator* rifle = body->AddComponent<Animator>();
    rifle->SetController(Assets().Find<AnimatorController>("RifleBody"));
    rifle->SetFloat("Reload Speed", speed);
    rifle->SetTrigger("Reload");
    // Dividing by the speed stops both runs at the same point of the reload: 42 frames at speed 1
    // and 21 at speed 2.
    Step(int(0.7f * 60 / speed));
    EXPECT_EQ(rifle->CurrentStateName(), "Reload");
    EXPECT_LT(bolt->localPosition.z, 0.1f - 0.05f) << "bolt pulled back";
    EXPECT_LT(mag->localPosition.y, -0.1f) << "magazine out";
    // Brings the total to 1.7 s of reload time, by which the state must have returned to Ready.
    Step(int(1.0f * 60 / speed));
    EXPECT_EQ(rifle->CurrentStateName(), "Ready") << "Reload Speed " << speed;
    // The bolt has to come back to where it was placed, not to the origin, so the clip must
    // respect the model's own offset.
    EXPECT_NEAR(glm::length(bolt->localPosition - Vec3(0, 0.04f, 0.1f)), 0, 1e-4f);
  }

  Animator* gate = Spawn("SceneryAnim", {"Door"});
  gate->SetTrigger("DoAnim");
  // Two seconds on, the state is still DoAnim: the gate does not fall back to a closed state.
  Step(120);
  EXPECT_EQ(gate->CurrentStateName(), "DoAnim");
  EXPECT_LT(math::Angle(Local(gate, "Door"), math::Euler(0, -98, 0)), 0.5f) << "open, and stays open";
}

TEST_F(ShippedData, AnimatorInASceneNamesItsController) {
  world.RegisterSceneJson("Squad", Json::parse(R"({"objects": [
      {"name": "Soldier", "components": [{"type": "Animator", "controller": "Humanoid", "speed": 1.5}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Squad"));
  auto* a = GameObject::Find("Soldier")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // Comparing pointers shows that the scene refers to the loaded asset itself and not to a copy.
  EXPECT_EQ(a->Controller(), Assets().Find<AnimatorController>("Humanoid"));
  EXPECT_EQ(a->speed, 1.5f);
  a->SetBool("Run", true);
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Run");

  struct Case {
    const char* component;
    const char* expected;
  };
  // Four ways to get a component wrong: a name that does not exist, a name of another asset type,
  // an unknown enum value and a misspelt field, which gets a suggestion.
  const Case cases[] = {
      {R"({"type": "Animator", "controller": "Humanoid Walk"})", "/objects/0/components/0/controller: no asset named \"Humanoid Walk\""},
      {R"({"type": "Animator", "controller": "Humanoid.Run"})", "/objects/0/components/0/controller: asset \"Humanoid.Run\" is a AnimationClip"},
      {R"({"type": "Animator", "controller": "Humanoid", "updateMode": "Realtime"})", "/objects/0/components/0/updateMode: unknown value"},
      {R"({"type": "Animator", "controler": "Humanoid"})", "/objects/0/components/0/controler: unknown field \"controler\" (did you mean \"controller\"?)"},
  };
  for (const Case& k : cases) {
    // Cleared for each case, so that a message from an earlier one cannot satisfy the check below.
    Log::Clear();
    world.RegisterSceneJson("Broken", Json::parse(std::string(R"({"objects": [{"name": "S", "components": [)") + k.component + "]}]}"));
    EXPECT_FALSE(world.LoadSceneNow("Broken", LoadSceneMode::Additive));
    EXPECT_TRUE(Log::Contains(std::string("Broken.json: ") + k.expected)) << k.expected;
  }
}

TEST(AnimData, MalformedDataIsRefusedNamingFileAndPointer) {
  struct Case {
    const char* file;
    std::function<void(Json&)> edit;
    const char* expected;
  };
  // Each edit and its expected pointer use the same zero-based indices: changing
  // j[0]["transitions"][4]["conditions"][1] must be reported at /0/transitions/4/conditions/1.
  const Case cases[] = {
      {"humanoid.json", [](Json& j) { j[0]["transitions"][4]["conditions"][1] = "Runing"; },
       "humanoid.json: /0/transitions/4/conditions/1: no parameter named \"Runing\""},
      {"humanoid.json", [](Json& j) { j[0]["transitions"][3]["conditions"] = {"Run > 1"}; },
       "humanoid.json: /0/transitions/3/conditions/0: Bool \"Run\" is tested by name"},
      {"humanoid.json", [](Json& j) { j[0]["states"][2]["speedParameter"] = "Run"; },
       "humanoid.json: /0/states/2/speedParameter: no Float parameter named \"Run\""},
      {"humanoid.json", [](Json& j) { j[0]["transitions"][0]["to"] = "Hide"; },
       "humanoid.json: /0/transitions/0/to: no state named \"Hide\""},
      {"humanoid.json", [](Json& j) { j[0]["states"][0]["clip"] = "Humanoid.Nap"; },
       "humanoid.json: /0/states/0/clip: no asset named \"Humanoid.Nap\""},
      {"humanoid.json", [](Json& j) { j[0]["transitions"][0]["exitTme"] = 1; },
       "humanoid.json: /0/transitions/0/exitTme: unknown field \"exitTme\" (did you mean \"exitTime\"?)"},
      {"humanoid.json", [](Json& j) { j[0]["parameters"][0]["type"] = "Boolean"; },
       "humanoid.json: /0/parameters/0/type: unknown value"},
      {"humanoid.json", [](Json& j) { j[0]["parameters"][6]["default"] = true; },
       "humanoid.json: /0/parameters/6/default: expected a number"},
      {"money_case.json", [](Json& j) { j[0]["states"][1]["name"] = "Closed"; },
       "money_case.json: /0/states/1/name: a state named \"Closed\" already exists"},
      {"money_case.json", [](Json& j) { j[1]["length"] = 0; }, "money_case.json: /1/length: the length must be above 0"},
      {"scenery_anim.json", [](Json& j) { j[0]["defaultState"] = "Open"; },
       "scenery_anim.json: /0/defaultState: no state named \"Open\""},
      {"scenery_anim.json", [](Json& j) { j[0]["transitions"][0].erase("conditions"); },
       "scenery_anim.json: /0/transitions/0: without conditions or an exit time"},
      {"rifle_body.json", [](Json& j) { j[2]["bones"]["Bolt"]["position"][2][0] = 0.05; },
       "rifle_body.json: /2/bones/Bolt/position/2: key times must increase"},
      {"rifle_body.json", [](Json& j) { j[2]["bones"]["Magazine"]["position"][1] = {0.3, 0, 0}; },
       "rifle_body.json: /2/bones/Magazine/position/1: expected a key [time, x, y, z]"},
      {"rifle_body.json", [](Json& j) { j[2]["events"] = Json::parse(R"([{"time": 2, "function": "Done"}])"); },
       "rifle_body.json: /2/events/0/time: event time 2 is outside the clip"},
  };
  for (const Case& k : cases) {
    // A new folder for each case keeps the edits from piling up, so each load sees exactly one
    // broken value.
    TempDir dir;
    std::vector<std::string> errors;
    Assets().Clear();
    EXPECT_FALSE(Assets().LoadFolder(DataCopy(dir, k.file, k.edit), errors)) << k.expected;
    bool found = false;
    // One matching error is enough; a broken value may cause further errors elsewhere.
    for (const auto& e : errors) found = found || e.find(k.expected) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << k.expected << "\ngot: " << testing::PrintToString(errors);
    // Checked for every case, also when the broken file is another one: an error in
    // rifle_body.json must keep the Humanoid controller out as well.
    EXPECT_EQ(Assets().Find<AnimatorController>("Humanoid"), nullptr) << "nothing half-loaded is kept";
  }
  // Leaves the shared store empty for the tests that run after this one.
  Assets().Clear();
}
