// The set-piece templates as the game ships them: every reference resolves and the parts the
// code moves are where it expects them.
#include "setpieces/setpiece_fixture.h"

#include "engine/core/json.h"

using namespace setpieces;

TEST(SetPieceTemplates, HelicopterCarriesItsRotorsFollowerAndSeat) {
  SetPieceWorld w;
  AddShippedTemplate("Helicopter");
  w.world->RegisterSceneJson("Empty", Json::object());
  ASSERT_TRUE(w.world->LoadSceneNow("Empty"));
  GameObject* o = w.world->Instantiate("Helicopter");
  ASSERT_NE(o, nullptr);
  Heli* heli = o->GetComponent<Heli>();
  ASSERT_NE(heli, nullptr);
  EXPECT_EQ(heli->Spinner.Get(), o->transform.Find("Rotor Top")->gameObject());
  EXPECT_EQ(heli->Spinner2.Get(), o->transform.Find("Rotor Tail")->gameObject());
  EXPECT_EQ(heli->Follower.Get(), o->GetComponent<PathFollower>());
  EXPECT_GT(heli->Speed, 0);
  EXPECT_NE(o->transform.Find("Player Pos"), nullptr);
  // The tail rotor spins about its forward axis, which must point across the tail boom.
  const Vec3 axis = o->transform.Find("Rotor Tail")->forward();
  EXPECT_NEAR(std::abs(axis.x), 1, 1e-4f);
}

TEST(SetPieceTemplates, ElevatorDoorsStartClosedAndTheTriggerSitsOnTheElevator) {
  SetPieceWorld w;
  AddShippedTemplate("Elevator");
  w.world->RegisterSceneJson("Empty", Json::object());
  ASSERT_TRUE(w.world->LoadSceneNow("Empty"));
  GameObject* o = w.world->Instantiate("Elevator");
  ASSERT_NE(o, nullptr);
  Elevator* e = o->GetComponent<Elevator>();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->LeftDoor && e->RightDoor && e->LeftDoorOpened && e->RightDoorOpened && e->LeftDoorClosed && e->RightDoorClosed);
  EXPECT_EQ(e->LeftDoor->transform.localPosition, e->LeftDoorClosed->transform.localPosition);
  EXPECT_EQ(e->RightDoor->transform.localPosition, e->RightDoorClosed->transform.localPosition);
  EXPECT_LT(e->LeftDoorOpened->transform.localPosition.x, e->LeftDoorClosed->transform.localPosition.x);
  EXPECT_GT(e->RightDoorOpened->transform.localPosition.x, e->RightDoorClosed->transform.localPosition.x);
  EXPECT_GT(e->RaisingSpeed, 0);
  // The trigger reports reach Elevator only when the trigger is on its own object.
  Collider* trigger = o->GetComponent<Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  // The floor the squad stands on: a solid collider on layer 0.
  GameObject* platform = o->transform.Find("Platform")->gameObject();
  ASSERT_NE(platform->GetComponent<Collider>(), nullptr);
  EXPECT_FALSE(platform->GetComponent<Collider>()->isTrigger);
  EXPECT_EQ(platform->layer, 0);
}
