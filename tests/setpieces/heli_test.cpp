// The helicopter: straight flights, path flights, what a scripted camera blocks, the rotors, and
// the opening camera that hands over to gameplay.
#include "setpieces/setpiece_fixture.h"

#include "engine/core/json.h"

using namespace setpieces;

namespace {

// Steps a whole level built in code and compares poses and flags at moments worked out from
// distance and speed. Stops and Opening describe the level, Load turns the description into a
// scene, and Start runs the start-up frames and then starts the game; the helicopter tests give
// their orders only after that, while the opening camera is set off by Start itself. Seconds
// advances real time in fixed frames, so a changed time scale lengthens a helicopter flight but
// must leave the opening camera's timing alone.
float Dist(Vec3 a, Vec3 b) { return glm::length(a - b); }
float AngleBetween(Quat a, Quat b) { return math::Angle(a, b); }

/// Group 0 hovers at P0 (the origin); the stops P1.. are given; "Path" runs along +x at
/// height 10 from x = 0 to x = 20.
LevelLayout Stops(std::vector<Json> stops, Json group0 = Json::object()) {
  // HeliPoint is written last, so it replaces any such field passed in group0. The spline's points
  // are relative to the Path object, which is why its height of 10 comes from the object's
  // position.
  LevelLayout layout;
  layout.points.push_back(Point("P0", {0, 0, 0}));
  for (Json& s : stops) layout.points.push_back(std::move(s));
  layout.points.push_back(Point("Path", {0, 10, 0}, {0, 0, 0},
                              Json::array({{{"type", "SplinePath"}, {"points", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}}}})));
  group0["HeliPoint"] = "Points/P0";
  layout.groups.push_back(Group("G0", group0));
  return layout;
}

}  // namespace

TEST(HeliFlyTo, LastsTheDistanceOverBothSpeedsOnGameTime) {
  struct Case {
    const char* what;
    float speed, heliSpeed, distance, timeScale;
    // Distance / (speed * heliSpeed) / timeScale: 100 / (2 * 5) = 10 s, and at half time scale 20
    // s.
    float seconds;  // real seconds the flight takes
  };
  const Case cases[] = {
      {"Speed 2 and a group speed of 5 over 100 units", 2, 5, 100, 1, 10},
      {"unit speeds", 1, 1, 12, 1, 12},
      {"a slow group", 4, 0.5f, 30, 1, 15},
      {"slow motion stretches the flight", 2, 5, 100, 0.5f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPieceWorld w;
    LevelLayout layout = Stops({Point("P1", {c.distance, 0, 0}, {0, 90, 0})});
    layout.heli = {{"Speed", c.speed}};
    w.Load(layout);
    w.Start();
    Time::SetTimeScale(c.timeScale);
    w.heli->FlyTo(w.Find("Points/P1"), c.heliSpeed);
    // The arrival is bracketed: still on the way 0.25 s before the expected end, exactly on the
    // stop 0.05 s after it.
    w.Seconds(c.seconds - 0.25f);
    EXPECT_GT(Dist(w.heli->transform().position(), w.Pos("Points/P1")), 0.01f) << "arrived early";
    w.Seconds(0.3f);
    EXPECT_LT(Dist(w.heli->transform().position(), w.Pos("Points/P1")), 1e-3f);
    EXPECT_LT(AngleBetween(w.heli->transform().rotation(), w.Find("Points/P1")->transform.rotation()), 0.1f);
  }
}

TEST(HeliFlyTo, EasesInAndRecentresTheAimOutsidePromotionalLevels) {
  struct Case {
    bool promo;
    // A quarter of the way at half time fits a quadratic ease-in, 0.5 * 0.5 = 0.25; steady speed
    // gives 0.5. Over 40 units that is x = 10 against x = 20.
    float halfway;  // share of the distance covered at half the flight time
    bool aimReset;
  };
  for (Case c : {Case{false, 0.25f, true}, Case{true, 0.5f, false}}) {
    SCOPED_TRACE(c.promo ? "promotional level" : "normal level");
    SetPieceWorld w;
    w.data->usePromoLevels = c.promo;
    w.Load(Stops({Point("P1", {40, 0, 0})}));
    w.Start();
    w.heli->TeleportTo(w.Find("Points/P0"));
    // Cleared after the start so that a set flag below can only come from FlyTo.
    w.sniper->resettingCamera = false;
    // The fixture's default Speed is 1, so 40 / (1 * 4) = 10 s.
    w.heli->FlyTo(w.Find("Points/P1"), 4);  // 10 s
    EXPECT_EQ(w.sniper->resettingCamera, c.aimReset);
    w.Seconds(5);
    EXPECT_NEAR(w.heli->transform().position().x, 40 * c.halfway, 0.3f);
  }
}

TEST(HeliFollow, FliesThePathFromItsStartOrFromItsEnd) {
  struct Case {
    bool forward;
    float startX, afterTwoSecondsX, endX;
  };
  for (Case c : {Case{true, 0, 10, 20}, Case{false, 20, 10, 0}}) {
    SCOPED_TRACE(c.forward ? "forward" : "backward");
    SetPieceWorld w;
    LevelLayout layout = Stops({});
    // At 5 units per second the 20 units take 4 s, with x = 10 after 2 s either way. Were Speed
    // multiplied in, 15 units per second would have finished the path by then.
    layout.heli = {{"Speed", 3}};  // the path speed is the group's alone
    w.Load(layout);
    w.Start();
    w.sniper->resettingCamera = false;
    w.heli->Follow(w.Find("Points/Path"), 5, c.forward);
    EXPECT_TRUE(w.sniper->resettingCamera);
    // No frame has run since Follow, so the helicopter must jump from the origin to the path's end
    // point within the call itself.
    EXPECT_NEAR(w.heli->transform().position().x, c.startX, 1e-3f);
    EXPECT_NEAR(w.heli->transform().position().y, 10, 1e-3f);
    w.Seconds(2);
    EXPECT_NEAR(w.heli->transform().position().x, c.afterTwoSecondsX, 0.2f);
    w.Seconds(3);
    EXPECT_NEAR(w.heli->transform().position().x, c.endX, 1e-3f);
    // 5 s have passed on a 4 s path, so the follower has to switch itself off on arrival.
    EXPECT_FALSE(w.heli->Follower->follow);
  }
}

TEST(Heli, AScriptedCameraDropsFlightsButNotTeleports) {
  SetPieceWorld w;
  w.Load(Stops({Point("P1", {30, 0, 0}), Point("P2", {0, 5, 5})}));
  w.Start();
  // Stands for a scripted camera owning the view. It stays set to the end of the test, so the
  // teleport below is made under the same condition as the two dropped flights.
  w.sniper->failAnim = true;
  w.sniper->resettingCamera = false;
  w.heli->FlyTo(w.Find("Points/P1"), 10);
  w.heli->Follow(w.Find("Points/Path"), 10, true);
  w.Seconds(1);
  EXPECT_LT(Dist(w.heli->transform().position(), w.Pos("Points/P0")), 1e-4f);
  EXPECT_FALSE(w.heli->Follower->follow);
  EXPECT_FALSE(w.sniper->resettingCamera);
  w.heli->TeleportTo(w.Find("Points/P2"));
  EXPECT_LT(Dist(w.heli->transform().position(), w.Pos("Points/P2")), 1e-4f);
}

TEST(Heli, TeleportEndsAPathFlight) {
  SetPieceWorld w;
  w.Load(Stops({Point("P1", {0, 3, -8}, {0, 45, 0})}));
  w.Start();
  w.heli->Follow(w.Find("Points/Path"), 5, true);
  // One second into a 4 s path, so a follower left running would still pull the helicopter off the
  // stop during the next second.
  w.Seconds(1);
  w.heli->TeleportTo(w.Find("Points/P1"));
  w.Seconds(1);
  EXPECT_FALSE(w.heli->Follower->follow);
  EXPECT_LT(Dist(w.heli->transform().position(), w.Pos("Points/P1")), 1e-4f);
  EXPECT_LT(AngleBetween(w.heli->transform().rotation(), w.Find("Points/P1")->transform.rotation()), 0.1f);
}

TEST(Heli, RotorsTurnAboutTheirOwnAxesOnGameTime) {
  SetPieceWorld w;
  w.Load(Stops({}));  // SpinnerSpeed 90
  w.Start();
  Transform& top = w.Find("Helicopter/Rotor Top")->transform;
  Transform& tail = w.Find("Helicopter/Rotor Tail")->transform;
  const Quat top0 = top.localRotation, tail0 = tail.localRotation;
  // 90 degrees per second at half time scale for 1 s gives 45 degrees.
  Time::SetTimeScale(0.5f);
  w.Seconds(1);
  // The turn is multiplied on the right, which makes it a turn in the rotor's own frame: local y
  // for the top rotor, local z for the tail.
  EXPECT_LT(AngleBetween(top.localRotation, top0 * math::Euler({0, 45, 0})), 0.5f);
  EXPECT_LT(AngleBetween(tail.localRotation, tail0 * math::Euler({0, 0, 45})), 0.5f);
}

// ---- the opening camera ----

namespace {

// A camera angle is an EnemyGroup without children, so its delay, speed and easing are ordinary
// group fields and its pose is the object's own.
Json Angle(const std::string& name, Vec3 position, Vec3 rotation, Json fields) {
  return Group(name, std::move(fields), Json::array(), position, rotation);
}

/// A level whose opening camera flies over `angles`; the helicopter waits at the origin.
LevelLayout Opening(Json angles, bool secondCamera = true) {
  // The group blocks waypoints, so that the flag's return after the opening can be told from an
  // angle's own value.
  LevelLayout layout = Stops({}, {{"BlockWaypoints", true}});
  layout.heli = {{"Speed", 2}};
  Json refs = Json::array();
  for (const Json& a : angles) refs.push_back("Angles/" + a["name"].get<std::string>());
  layout.extra.push_back({{"name", "Angles"}, {"children", angles}});
  // Inactive and 50 units up, so that both its activation and its jump to the first angle show.
  layout.extra.push_back({{"name", "StartCam"}, {"active", false}, {"position", {0, 50, 0}}});
  // Without a second camera the StartCam object still exists, but the level does not refer to it.
  if (secondCamera) layout.lvlData = {{"StartCameraRenderer", "StartCam"}, {"StartCameraAngles", refs}};
  return layout;
}

}  // namespace

TEST(DoStartCamera, FliesTheAnglesInRealTimeThenStartsGameplay) {
  struct Case {
    const char* what;
    Json angles;
    bool secondCamera;
    float seconds;  // real seconds from the start button to gameplay
  };
  // A leg's time uses the stop's distance from the helicopter at the origin, 30 and 40, not from
  // the previous angle, about 46.9 and 50. The last case adds up to 0.5 + 5 + 1 + 5 + 1 = 12.5 s.
  const Case cases[] = {
      {"no second camera: gameplay starts with the start button", Json::array(), false, 0},
      {"one angle without a delay: 1 s down to the seat", Json::array({Angle("A0", {0, 20, -30}, {20, 0, 0}, Json::object())}), true, 1},
      {"one angle waits its delay first", Json::array({Angle("A0", {0, 20, -30}, {20, 0, 0}, {{"SpecialDelay", 0.5}})}), true, 1.5f},
      // legs: 30 / 2 / 3 = 5 s and 40 / 2 / 4 = 5 s, plus the delays and the last second
      {"three angles", Json::array({Angle("A0", {0, 20, -30}, {20, 0, 0}, {{"SpecialDelay", 0.5}}),
                                    Angle("A1", {30, 0, 0}, {0, 90, 0}, {{"HeliSpeed", 3}, {"SpecialDelay", 1}}),
                                    Angle("A2", {0, 0, 40}, {0, 180, 0}, {{"HeliSpeed", 4}, {"NoInEasing", true}})}),
       true, 12.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPieceWorld w;
    w.Load(Opening(c.angles, c.secondCamera));
    w.Start();
    GameObject* cam = w.Find("StartCam");
    if (!c.secondCamera) {
      EXPECT_TRUE(w.gm->gameActive);
      EXPECT_FALSE(cam->activeSelf());
      // This case has no angles, so the lookups of Angles/A0 below do not apply.
      continue;
    }
    EXPECT_FALSE(w.gm->gameActive);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(w.Find("UI/Controls")->activeSelf());
    EXPECT_LT(Dist(cam->transform.position(), w.Pos("Angles/A0")), 1e-4f);
    Time::SetTimeScale(0);  // real time: slow motion or a frozen game do not hold it up
    w.Seconds(c.seconds - 0.1f);
    EXPECT_FALSE(w.gm->gameActive) << "started early";
    w.Seconds(0.15f);
    EXPECT_TRUE(w.gm->gameActive);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(w.Find("UI/Controls")->activeSelf());
    EXPECT_LT(Dist(cam->transform.position(), w.Pos("Helicopter/Player Pos")), 1e-3f);
    // None of these angles sets BlockWaypoints, so true can only come from the group.
    EXPECT_TRUE(w.gm->blockWaypoints) << "the current group's flag is back";
  }
}

TEST(DoStartCamera, EachLegEasesAndSetsItsStopsWaypointBlock) {
  SetPieceWorld w;
  w.Load(Opening(Json::array({Angle("A0", {0, 20, -30}, {20, 0, 0}, {{"BlockWaypoints", true}}),
                              Angle("A1", {30, 0, 0}, {0, 90, 0}, {{"HeliSpeed", 3}}),
                              Angle("A2", {0, 0, 40}, {0, 180, 0}, {{"HeliSpeed", 4}, {"NoInEasing", true}, {"BlockWaypoints", true}})})));
  w.Start();
  GameObject* cam = w.Find("StartCam");
  const Vec3 a0 = w.Pos("Angles/A0"), a1 = w.Pos("Angles/A1"), a2 = w.Pos("Angles/A2");
  EXPECT_TRUE(w.gm->blockWaypoints);
  w.Seconds(2.5f);  // half of the first 5 s leg, eased in and out: half way
  // A1 does not block waypoints, and the flag is already off halfway there: it changes with the
  // leg's start, not on arrival.
  EXPECT_FALSE(w.gm->blockWaypoints);
  EXPECT_NEAR(Dist(cam->transform.position(), a0) / Dist(a1, a0), 0.5f, 0.02f);
  // 7.5 s in total is 2.5 s into the second 5 s leg, as no angle here has a delay. A quadratic
  // ease-out gives 1 - 0.5 * 0.5 = 0.75.
  w.Seconds(5);  // half of the second leg, eased out only: three quarters of the way
  EXPECT_TRUE(w.gm->blockWaypoints);
  EXPECT_NEAR(Dist(cam->transform.position(), a1) / Dist(a2, a1), 0.75f, 0.02f);
}
