// The elevator as the squad rides it: who is counted in and out, the logged steps, the doors,
// the travel, the time-out and the cancelled run.
#include <algorithm>

#include "engine/core/json.h"
#include "setpieces/setpiece_fixture.h"

using namespace setpieces;

namespace {

// Used as a filter: only log lines equal to one of these count as steps, so other lines can't
// disturb the expected sequences.
const std::vector<std::string> kSteps = {
    "opening doors...", "waiting for all units...", "elevator delay...", "elevator timeout! bug",
    "closing doors...", "moving elevator...", "everyone died! cancelling elevator", "opening doors again...",
    "waiting until everyone leaves..."};

// The length is compared first, because the unsigned subtraction after it would wrap around for a
// string shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// The elevator's own lines: its steps, and units entering and leaving (as "entered"/"left").
std::vector<std::string> ElevatorLines(const SetPieceWorld& w) {
  // Unit names are dropped, so the expected sequences don't depend on which unit walks in first.
  std::vector<std::string> out;
  for (const std::string& t : w.Texts()) {
    if (EndsWith(t, " entered elevator")) out.push_back("entered");
    else if (EndsWith(t, " left elevator")) out.push_back("left");
    else if (std::find(kSteps.begin(), kSteps.end(), t) != kSteps.end()) out.push_back(t);
  }
  return out;
}

// What varies between the rides. The defaults rise 6 units at speed 2, so the travel takes 3 s.
struct Ride {
  float heightGain = 6;
  float raisingSpeed = 2;
  /// Walk point of each squad unit; inside the cabin (around (0, 0, 10)) or not.
  std::vector<Vec3> boarding = {{-1, 0, 10}, {0, 0, 10}, {1, 0, 10}};
};

/// The squad spawns 6 units in front of the elevator's gate and walks into it (group 0); on
/// the upper floor group 1 walks it out again; group 2 holds an enemy far off, so that arriving
/// at a walk point does not win the level.
LevelLayout ElevatorLevel(const Ride& ride) {
  LevelLayout layout;
  layout.points = {Point("P0", {0, 15, 0}), Point("P1", {0, 15, 10}), Point("P2", {0, 15, 30})};
  Json in = Json::array(), out = Json::array();
  // One walk point in each group and one spawn point per unit. With three units the x positions
  // are -1, 0 and 1.
  for (size_t i = 0; i < ride.boarding.size(); ++i) {
    in.push_back(Point("W" + std::to_string(i), ride.boarding[i]));
    out.push_back(Point("W" + std::to_string(i), {float(i) - 1, ride.heightGain, 18}));
    layout.spawn.push_back({float(i) - 1, 0, 16});
  }
  // P0 and P1 are 10 apart, so at speed 5 the helicopter needs about 2 s, less than the 3 s of the
  // default ride. It has therefore arrived by the time the doors open again.
  layout.groups = {
      Group("G0", {{"HeliPoint", "Points/P0"}, {"Waypoint", true}, {"TriggerElevator", true}}, in),
      Group("G1", {{"HeliPoint", "Points/P1"}, {"HeliSpeed", 5}, {"Waypoint", true}}, out),
      Group("G2", {{"HeliPoint", "Points/P2"}}, Json::array({{{"name", "Enemy"}, {"template", "Enemy"}, {"position", {0, 0, 100}}}})),
  };
  // The floor box is 1 thick and centred half a unit below heightGain, so its top is level with
  // the raised cabin. It covers z from 14 to 26, which includes the exit points at 18.
  layout.extra = {
      {{"name", "Elevator"}, {"template", "Elevator"}, {"position", {0, 0, 10}},
       {"overrides", {{"Elevator", {{"HeightGain", ride.heightGain}, {"RaisingSpeed", ride.raisingSpeed}, {"DoorOpeningDuration", 0.5}}}}}},
      {{"name", "Upper Floor"}, {"position", {0, ride.heightGain - 0.5f, 20}}, {"components", {{{"type", "BoxCollider"}, {"size", {20, 1, 12}}}}}},
  };
  layout.lvlData = {{"Evelators", {"Elevator"}}};
  return layout;
}

struct ElevatorWorld : SetPieceWorld {
  // The template has to be known before the level that uses it is loaded, and the elevator is
  // looked up before the level starts.
  explicit ElevatorWorld(const Ride& ride = Ride()) {
    AddShippedTemplate("Elevator");
    Load(ElevatorLevel(ride));
    elevator = Find("Elevator")->GetComponent<Elevator>();
    Start();
  }
  // TimeOf gives a negative time for a line that was not logged.
  bool Logged(const std::string& text) const { return TimeOf(text) >= 0; }
  // Runs the world until the line appears. The tests take a negative result as having run out of
  // time.
  float Wait(const std::string& text, float limit = 15) {
    return RunUntil([&] { return Logged(text); }, limit);
  }
  Vec3 Local(const Ref<GameObject>& o) const { return o->transform.localPosition; }
  // Measured in local coordinates, so the height the elevator has reached doesn't enter into it.
  float DoorGap(const Ref<GameObject>& leaf, const Ref<GameObject>& anchor) const { return glm::length(Local(leaf) - Local(anchor)); }
  Elevator* elevator = nullptr;
};

}  // namespace

TEST(ElevatorRide, TheSquadRidesUpAndTheNextGroupStartsBeforeAnyoneLeaves) {
  ElevatorWorld w;
  Elevator& e = *w.elevator;
  EXPECT_LT(w.DoorGap(e.LeftDoor, e.LeftDoorClosed), 1e-4f);

  // Stops at the moment this line is logged, so the checks below see the state before anyone has
  // walked out.
  ASSERT_GE(w.Wait("waiting until everyone leaves..."), 0);
  // At the new floor: the doors are open, the next group is current, every unit still inside.
  EXPECT_EQ(w.gm->currentGroup, 1);
  EXPECT_EQ(e.state, 2);
  EXPECT_EQ(e.countInside.size(), 3u);
  EXPECT_LT(w.DoorGap(e.LeftDoor, e.LeftDoorOpened), 1e-3f);
  EXPECT_LT(w.DoorGap(e.RightDoor, e.RightDoorOpened), 1e-3f);

  // The run ends before the doors have finished closing; the tween takes 0.5 s, hence the extra
  // 0.6 s below.
  ASSERT_GE(w.RunUntil([&] { return !e.running; }, 10), 0);
  w.Seconds(0.6f);  // the last door tween
  EXPECT_LT(w.DoorGap(e.LeftDoor, e.LeftDoorClosed), 1e-3f);
  EXPECT_LT(w.DoorGap(e.RightDoor, e.RightDoorClosed), 1e-3f);
  EXPECT_EQ(ElevatorLines(w), (std::vector<std::string>{
                                  "entered", "opening doors...", "entered", "entered", "waiting for all units...",
                                  "elevator delay...", "closing doors...", "moving elevator...", "opening doors again...",
                                  "waiting until everyone leaves...", "left", "left", "left", "closing doors..."}));
  EXPECT_NEAR(w.TimeOf("closing doors...") - w.TimeOf("elevator delay..."), 0.5f, 0.04f);
  // The helicopter flew on to group 1's stop while the elevator rose; entering group 1 did not
  // move it again.
  EXPECT_LT(glm::length(w.heli->transform().position() - w.Pos("Points/P1")), 1e-3f);
}

TEST(ElevatorRide, TravelTakesHeightOverSpeedAndEndsExactly) {
  struct Case {
    float heightGain, raisingSpeed, seconds;
  };
  // Travel time is the size of the height gain over the speed: 6 / 2 is 3 s, the same for -6, and
  // 2.5 / 1 is 2.5 s. The negative case rides down.
  for (Case c : {Case{6, 2, 3}, Case{-6, 2, 3}, Case{2.5f, 1, 2.5f}}) {
    SCOPED_TRACE("height gain " + std::to_string(c.heightGain));
    Ride ride;
    ride.heightGain = c.heightGain;
    ride.raisingSpeed = c.raisingSpeed;
    ride.boarding = {{0, 0, 10}};
    ElevatorWorld w(ride);
    const float startY = w.elevator->transform().position().y;
    ASSERT_GE(w.Wait("opening doors again..."), 0);
    EXPECT_NEAR(w.TimeOf("opening doors again...") - w.TimeOf("moving elevator..."), c.seconds, 0.04f);
    // A tight comparison: the last frame of travel may not overshoot or stop short.
    EXPECT_FLOAT_EQ(w.elevator->transform().position().y, startY + c.heightGain);
    EXPECT_FLOAT_EQ(w.elevator->transform().position().x, 0);
    EXPECT_FLOAT_EQ(w.elevator->transform().position().z, 10);
    ASSERT_EQ(w.gm->curPlayerUnits.size(), 1u);
    EXPECT_NEAR(w.gm->curPlayerUnits[0]->transform().position().y, startY + c.heightGain, 1e-4f);
  }
}

TEST(ElevatorRide, LeavesWithoutAMissingUnitAfterTwoSecondsAndCarriesItAllTheSame) {
  Ride ride;
  // Its walk point is on the way to the gate but short of the cabin, so it never enters and is
  // never counted.
  ride.boarding = {{-1, 0, 10}, {0, 0, 10}, {5, 0, 17}};  // the third unit stays outside
  ElevatorWorld w(ride);
  ASSERT_GE(w.Wait("opening doors again..."), 0);
  EXPECT_NEAR(w.TimeOf("elevator timeout! bug") - w.TimeOf("waiting for all units..."), 2, 0.04f);
  EXPECT_EQ(ElevatorLines(w), (std::vector<std::string>{
                                  "entered", "opening doors...", "entered", "waiting for all units...", "elevator timeout! bug",
                                  "elevator delay...", "closing doors...", "moving elevator...", "opening doors again..."}));
  // Two units are counted as inside, but all three end at height 6, so being carried doesn't
  // depend on the count.
  EXPECT_EQ(w.elevator->countInside.size(), 2u);
  ASSERT_EQ(w.gm->curPlayerUnits.size(), 3u);
  for (const Ref<Entity>& unit : w.gm->curPlayerUnits) EXPECT_NEAR(unit->transform().position().y, 6, 1e-4f);
}

TEST(ElevatorRide, ASquadThatDiesAboardCancelsTheRun) {
  Ride ride;
  ride.boarding = {{-1, 0, 10}, {1, 0, 10}};
  ElevatorWorld w(ride);
  ASSERT_GE(w.Wait("elevator delay..."), 0);
  // A copy, so the loop keeps its place even if a death changes the controller's own list.
  std::vector<Ref<Entity>> squad = w.gm->curPlayerUnits;
  for (const Ref<Entity>& unit : squad) unit->TakeDamage(1000, Vec3{0}, nullptr, unit->position(), 0);
  ASSERT_GE(w.Wait("everyone died! cancelling elevator"), 0);
  // As long as the whole 3 s journey would take, so a ride that started after all would show in
  // the height.
  w.Seconds(3);
  EXPECT_FALSE(w.Logged("moving elevator..."));
  // The cancelled run stays in the boarding state and still counts as running.
  EXPECT_EQ(w.elevator->state, 0);
  EXPECT_TRUE(w.elevator->running);
  EXPECT_FLOAT_EQ(w.elevator->transform().position().y, 0);
  EXPECT_LT(glm::length(w.heli->transform().position() - w.Pos("Points/P0")), 1e-4f) << "the helicopter stays";
}

// Calls the trigger handlers by hand with a chosen state, which reaches orders of events that a
// normal ride would hardly produce.
TEST(ElevatorTrigger, CountsSquadUnitsInWhileBoardingAndOutWhileUnloading) {
  ElevatorWorld w;
  w.Frames(1);  // the squad registers; it still stands at its spawn points
  Elevator& e = *w.elevator;
  ASSERT_EQ(w.gm->curPlayerUnits.size(), 3u);
  auto collider = [&](int i) { return w.gm->curPlayerUnits[i]->GetComponent<Collider>(); };
  // Hangs a second collider below unit 1, to show that a unit is recognised by a collider on its
  // child.
  GameObject* arm = GameObject::Create("Arm", &w.gm->curPlayerUnits[1]->transform());
  Collider* armCollider = arm->AddComponent<SphereCollider>();
  Collider* enemy = w.Find("Groups/G2/Enemy")->GetComponent<Collider>();

  struct Step {
    const char* what;
    int state;  // set before the report
    bool enter;
    Collider* other;
    size_t inside;
    int logged;  // lines this report writes
  };
  // The rows build on each other, since the count carries over: 1, 1, 2, then 2 until the last row
  // brings it to 1. State 0 is boarding, 1 moving and 2 unloading. Entering counts only in state 0
  // and leaving only in state 2, and only for units already counted.
  const Step steps[] = {
      {"a unit walks in", 0, true, collider(0), 1, 2},  // its line and "opening doors..."
      {"the same unit again", 0, true, collider(0), 1, 0},
      {"another unit by a collider on its child", 0, true, armCollider, 2, 1},
      {"an enemy", 0, true, enemy, 2, 0},
      {"leaving while boarding", 0, false, collider(0), 2, 0},
      {"entering while moving", 1, true, collider(2), 2, 0},
      {"entering while unloading", 2, true, collider(2), 2, 0},
      {"leaving while unloading, not counted", 2, false, collider(2), 2, 0},
      {"leaving while unloading", 2, false, collider(0), 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    e.state = s.state;
    // The count of lines is taken just before the call, so each row is judged by its own output
    // alone.
    const size_t before = Log::Lines().size();
    if (s.enter) e.OnTriggerEnter(s.other);
    else e.OnTriggerExit(s.other);
    EXPECT_EQ(e.countInside.size(), s.inside);
    EXPECT_EQ(int(Log::Lines().size() - before), s.logged);
  }
  EXPECT_TRUE(e.running);
  EXPECT_TRUE(Log::Contains("Unit left elevator"));
}
