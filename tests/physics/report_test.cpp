// Trigger and contact reports: each once, to both sides, and safe to act on from inside.
#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

// A trigger without a body, filling z from 4.5 to 5.5 on layer 9, with a recorder beside its
// collider. The tests send bodies into it and compare what both sides were told.
struct Gate : PhysicsTest {
  // Sits on the gate's object, not in its collider, so it can still record the exit after the
  // collider is destroyed.
  Recorder* gate = nullptr;

  void SetUp() override {
    PhysicsTest::SetUp();
    BoxCollider* box = Box("Gate", {0, 0, 5}, {4, 4, 1}, 9);
    box->isTrigger = true;
    gate = box->gameObject()->AddComponent<Recorder>();
  }

  /// A ball with no gravity flying along +z at `speed`.
  Rigidbody* Flying(const std::string& name, Vec3 position, float speed) {
    Rigidbody* b = Ball(name, position, 0.25f);
    b->SetUseGravity(false);
    // With neither drag nor gravity the speed holds, so where a ball is after a given time follows
    // from `speed` alone.
    b->SetDrag(0);
    b->SetVelocity({0, 0, speed});
    return b;
  }
};

TEST_F(Gate, BodyPassingThroughReportsEnterAndExitOnce) {
  // Dynamic, kinematic moved by its transform, and a trigger riding on a child of a body.
  struct Case {
    const char* label;
    // Gets the fixture so that it can use Flying and Ball; the recorder is added to the returned
    // object before the first step, so no report is missed.
    std::function<GameObject*(Gate&)> make;  // returns the object that moves
    bool byTransform;
  };
  const Case cases[] = {
      {"dynamic body", [](Gate& t) { return t.Flying("Ball", {0, 0, 0}, 5)->gameObject(); }, false},
      {"kinematic body", [](Gate& t) {
         Rigidbody* b = t.Ball("Ball", {0, 0, 0}, 0.25f);
         b->SetKinematic(true);
         return b->gameObject();
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The gate and its log outlive a case, so earlier reports have to go before the exact
    // comparison.
    gate->log.clear();
    GameObject* mover = c.make(*this);
    auto* rec = mover->AddComponent<Recorder>();
    // 150 frames are 2.5 s, and at 5 units per second both movers travel about 12.5, well past the
    // gate's far side at 5.5.
    for (int frame = 0; frame < 150; ++frame) {
      if (c.byTransform) mover->transform.Translate({0, 0, 5 / 60.0f});
      world.Step(1 / 60.0f);
    }
    ASSERT_GT(mover->transform.position().z, 8);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    EXPECT_EQ(gate->log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    Destroy(mover);
    world.Step(1 / 60.0f);
  }
}

// The sensor has no body of its own, so its reports go to its own object and to the soldier's,
// which holds the body.
TEST_F(Gate, TriggerOnAChildReportsToTheBodyObjectToo) {
  GameObject* soldier = Object("Soldier", {0, 0, 0});
  Rigidbody* body = soldier->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  soldier->AddComponent<CapsuleCollider>();
  GameObject* sensor = Object("Sensor", {0, 0, 0}, 0, &soldier->transform);
  sensor->AddComponent<SphereCollider>()->isTrigger = true;
  auto* onBody = soldier->AddComponent<Recorder>();
  auto* onSensor = sensor->AddComponent<Recorder>();
  // A static wall meets the rider trigger; the body's own capsule goes nowhere near it.
  Box("Wall", {0, 3, 0}, {2, 1, 2}, 0);
  // Centred at 2.4 with radius 0.5, the sensor reaches 2.9 and overlaps the wall, whose underside
  // is at 2.5. The soldier's capsule ends at 1.
  sensor->transform.localPosition = {0, 2.4f, 0};
  Run(0.2f);
  EXPECT_EQ(onSensor->log, (std::vector<std::string>{"enter Wall"}));
  EXPECT_EQ(onBody->log, (std::vector<std::string>{"enter Wall"}));
  EXPECT_EQ(sensor->GetComponent<Collider>()->attachedRigidbody(), body);
  // Moving the soldier carries the sensor along, out of the wall, which ends at x = 1.
  soldier->transform.Translate({10, 0, 0});
  Run(0.2f);
  EXPECT_EQ(onSensor->log, (std::vector<std::string>{"enter Wall", "exit Wall"}));
  EXPECT_EQ(onBody->log, (std::vector<std::string>{"enter Wall", "exit Wall"}));
}

TEST_F(Gate, ExitIsReportedWhenOneSideGoesAway) {
  struct Case {
    const char* label;
    std::function<void(Gate&, Rigidbody*)> leave;
    // False where the ball's object is destroyed or inactive: its recorder is then not checked,
    // and may no longer exist.
    bool ballRecords;  // the ball's own recorder still hears about it
  };
  const Case cases[] = {
      {"ball destroyed", [](Gate&, Rigidbody* b) { Destroy(b->gameObject()); }, false},
      {"ball deactivated", [](Gate&, Rigidbody* b) { b->gameObject()->SetActive(false); }, false},
      {"ball collider disabled", [](Gate&, Rigidbody* b) { b->GetComponent<Collider>()->SetEnabled(false); }, true},
      {"gate collider destroyed", [](Gate& t, Rigidbody*) { Destroy(t.gate->GetComponent<Collider>()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    gate->log.clear();
    Rigidbody* ball = Flying("Ball", {0, 0, 5}, 0);  // resting inside the gate
    // A Ref can be tested after the object is destroyed, which the cleanup needs because just one
    // of the cases destroys the ball itself.
    Ref<GameObject> ballObject(ball->gameObject());
    Ref<Recorder> rec(ball->gameObject()->AddComponent<Recorder>());
    Run(0.1f);
    // The enter must have arrived before the ball leaves, or the exit checked below would prove
    // nothing.
    ASSERT_EQ(gate->log, (std::vector<std::string>{"enter Ball"}));
    c.leave(*this, ball);
    Run(0.2f);
    EXPECT_EQ(gate->log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    if (c.ballRecords) {
      EXPECT_EQ(rec->log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    }
    if (ballObject) Destroy(ballObject.Get());
    // Puts back the collider that the last case destroys, at the size SetUp gave it, so the cases
    // do not depend on their order.
    if (!gate->GetComponent<Collider>()) gate->gameObject()->AddComponent<BoxCollider>()->size = {4, 4, 1};
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    // Lets reports caused by the cleanup arrive now, before the next case clears the log.
    Run(0.1f);
  }
}

TEST_F(Gate, ActingOnTheOtherSideInsideEnterIsSafe) {
  // Three balls enter in the same step; the gate destroys or switches off each as it is told.
  struct Case {
    const char* label;
    std::function<void(Collider*)> act;
  };
  const Case cases[] = {
      {"destroy the object", [](Collider* other) { Destroy(other->gameObject()); }},
      {"destroy the body", [](Collider* other) { Destroy(other->attachedRigidbody()); }},
      {"deactivate the object", [](Collider* other) { other->gameObject()->SetActive(false); }},
      {"destroy the collider", [](Collider* other) { Destroy(other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    gate->log.clear();
    gate->onEnter = c.act;
    std::vector<Ref<GameObject>> balls;
    // The balls share z and speed, so they reach the gate in the same step. They are 1 apart and
    // 0.5 across, so they do not touch each other.
    for (int i = 0; i < 3; ++i) balls.push_back(Flying("Ball", {float(i) - 1, 0, 3}, 5)->gameObject());
    Run(1);
    // Three enters show that acting on one ball does not swallow the reports still due for the
    // others.
    EXPECT_EQ(gate->Count("enter Ball"), 3);
    // An enter is paired with one exit even when the handler has removed the ball's object, body
    // or collider in the meantime.
    EXPECT_EQ(gate->Count("exit Ball"), 3);
    // Switched off before the cleanup so that the handler cannot act on a ball during it.
    gate->onEnter = nullptr;
    for (auto& b : balls)
      if (b) Destroy(b.Get());
    Run(0.1f);
  }
}

TEST_F(PhysicsTest, LandingSphereReportsOneContactToBothSides) {
  BoxCollider* ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  auto* onGround = ground->gameObject()->AddComponent<Recorder>();
  Rigidbody* ball = Ball("Ball", {0, 3, 0});
  auto* onBall = ball->gameObject()->AddComponent<Recorder>();
  // The fall takes about 0.64 s, so the ball rests for over a second; the continuing contact must
  // not be reported again.
  Run(2);
  EXPECT_NEAR(ball->transform().position().y, 1, 0.02f);  // resting on the top at 0.5
  EXPECT_EQ(onBall->log, (std::vector<std::string>{"hit Ground"}));
  EXPECT_EQ(onGround->log, (std::vector<std::string>{"hit Ball"}));

  const Collision& toBall = onBall->collisions.at(0);
  EXPECT_EQ(toBall.collider, ground);
  EXPECT_EQ(toBall.rigidbody, nullptr);
  EXPECT_EQ(toBall.gameObject, ground->gameObject());
  ASSERT_FALSE(toBall.contacts.empty());
  EXPECT_NEAR(toBall.contacts[0].normal.y, 1, 0.01f);  // from the ground towards the ball
  EXPECT_NEAR(toBall.contacts[0].point.y, 0.5f, 0.05f);
  // thisCollider is the receiver's own side, whereas `collider` above is the other one.
  EXPECT_EQ(toBall.contacts[0].thisCollider, ball->GetComponent<Collider>());
  // Dropped 2 m: about 6.3 m/s at impact, upwards as the ground sees it coming from the ball.
  EXPECT_NEAR(toBall.relativeVelocity.y, 6.3f, 0.5f);

  // The same contact seen from the ground: the other side is now the ball, and normal and relative
  // velocity change sign.
  const Collision& toGround = onGround->collisions.at(0);
  EXPECT_EQ(toGround.rigidbody, ball);
  EXPECT_NEAR(toGround.contacts.at(0).normal.y, -1, 0.01f);
  EXPECT_NEAR(toGround.relativeVelocity.y, -6.3f, 0.5f);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhoTouches) {
  physics().SetLayerName(3, "Ground");
  physics().SetLayerName(4, "Debris");
  EXPECT_EQ(physics().NameToLayer("Debris"), 4);
  EXPECT_EQ(physics().NameToLayer("Nothing"), -1);
  // An unknown name adds no bit, so the result is 8 + 16 = 24.
  EXPECT_EQ(physics().GetMask({"Ground", "Debris", "Nothing"}), (1u << 3) | (1u << 4));

  physics().SetLayerCollision(3, 4, false);
  // Set as (3, 4) but asked as (4, 3): the order of a pair must not matter.
  EXPECT_TRUE(physics().GetIgnoreLayerCollision(4, 3));
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(3, 3));
  Box("Ground", {0, 0, 0}, {10, 1, 10}, 3);
  Rigidbody* debris = Ball("Debris", {0, 2, 0}, 0.5f, 4);
  // Falls on the same ground from a layer that is still allowed, which shows that the matrix, not
  // the ground, lets the debris through.
  Rigidbody* crate = Ball("Crate", {3, 2, 0}, 0.5f, 0);
  auto* rec = debris->gameObject()->AddComponent<Recorder>();
  Run(1.5f);
  EXPECT_LT(debris->transform().position().y, -2);  // fell through
  EXPECT_TRUE(rec->log.empty());
  EXPECT_NEAR(crate->transform().position().y, 1, 0.02f);

  // Allowed again: the next debris lands.
  physics().SetLayerCollision(4, 3, true);
  // Made after the change at the first one's starting point; that one is by now far below and out
  // of the way.
  Rigidbody* second = Ball("Debris", {0, 2, 0}, 0.5f, 4);
  Run(1.5f);
  EXPECT_NEAR(second->transform().position().y, 1, 0.02f);
}

}  // namespace
}  // namespace physics_test
