#include "PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravity) {
  GameObject* ball = Make("Ball", Vec3(0, 100, 0));
  auto* rb = ball->AddComponent<Rigidbody>();
  Sphere(ball, 0.5f);
  // After n steps of dt the simulation (semi-implicit Euler) has fallen
  // g dt^2 n (n + 1) / 2: 0.5 g t^2 plus half a step's worth of speed.
  const float g = 9.81f, dt = 0.02f;
  int done = 0;
  for (int n : {1, 10, 50}) {
    SCOPED_TRACE(n);
    Step(n - done);
    done = n;
    float t = n * dt;
    float fallen = 100 - ball->transform().position().y;
    EXPECT_NEAR(fallen, g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(fallen, 0.5f * g * t * t, g * dt * t);
    EXPECT_NEAR(rb->velocity().y, -g * t, 1e-3f);
  }
  EXPECT_FLOAT_EQ(ball->transform().position().x, 0);

  rb->SetUseGravity(false);
  float y = ball->transform().position().y;
  rb->SetVelocity(Vec3(0));
  Step(5);
  EXPECT_FLOAT_EQ(ball->transform().position().y, y);
}

TEST_F(PhysicsTest, BodyWithChildCollidersLandsOnStaticGround) {
  Make("Ground", Vec3(0, -0.5f, 0))->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
  // The body's only collider sits 1 below its object: the object rests 1.5 up.
  GameObject* crate = Make("Crate", Vec3(0, 4, 0));
  crate->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Make("Foot", Vec3(0, -1, 0), crate)->AddComponent<BoxCollider>();
  Step(150);
  EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.03f);
  EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);

  // Moving the ground moves what it holds up: here it drops away.
  world.Find("Ground")->transform().SetPosition(Vec3(0, -10.5f, 0));
  Step(10);
  EXPECT_LT(crate->transform().position().y, 1.3f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndTurnsDynamicAtRest) {
  GameObject* piece = KinematicBody("Piece", Vec3(0, 5, 0));
  auto* rb = piece->AddComponent<BoxCollider>()->attachedRigidbody();
  ASSERT_EQ(rb, piece->GetComponent<Rigidbody>());
  Step(10);
  EXPECT_EQ(piece->transform().position(), Vec3(0, 5, 0));  // no gravity while kinematic
  piece->transform().SetPosition(Vec3(2, 5, 0));
  Step();
  EXPECT_EQ(piece->transform().position(), Vec3(2, 5, 0));

  // Thrown off the stick: dynamic, then an impulse in the same frame.
  rb->SetIsKinematic(false);
  rb->SetMass(2);
  rb->AddForce(Vec3(-7, 0, 0), ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().x, -3.5f, 1e-5f);
  rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().x, -2.5f, 1e-5f);
  Step();
  EXPECT_NEAR(piece->transform().position().x, 2 - 2.5f * 0.02f, 1e-4f);
  EXPECT_LT(piece->transform().position().y, 5.0f);

  // A continuous force of m * a over one step changes the speed by a * dt.
  rb->SetUseGravity(false);
  rb->SetVelocity(Vec3(0));
  rb->AddForce(Vec3(0, 0, 100), ForceMode::Force);
  Step();
  EXPECT_NEAR(rb->velocity().z, 100 / 2.0f * 0.02f, 1e-4f);

  // Back to kinematic and put back by hand: it stays where it is put.
  rb->SetIsKinematic(true);
  piece->transform().SetLocalPosition(Vec3(0));
  Step(3);
  EXPECT_EQ(piece->transform().position(), Vec3(0));
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

TEST_F(PhysicsTest, TeleportingADynamicBodyAndSwitchingItOff) {
  GameObject* ball = Make("Ball", Vec3(0, 10, 0));
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(Vec3(1, 0, 0));
  Step(10);
  EXPECT_NEAR(ball->transform().position().x, 0.2f, 1e-4f);
  ball->transform().SetPosition(Vec3(-5, 0, 0));  // a teleport keeps the speed
  Step();
  EXPECT_NEAR(ball->transform().position().x, -4.98f, 1e-4f);

  ball->SetActive(false);  // back to the pool: the motion is forgotten
  ball->SetActive(true);
  Step();
  EXPECT_NEAR(ball->transform().position().x, -4.98f, 1e-4f);
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

// A collider that joins a falling body partway down, on a child made then,
// is reported where each step leaves the body, like one there from the
// start; one that goes mid-fall is heard of no more.
TEST_F(PhysicsTest, CollidersJoiningAndLeavingAFallingBodyAreSeenAtOnce) {
  GameObject* zone = TriggerBox("Zone", Vec3(0), Vec3(2));
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* ball = Make("Ball", Vec3(0, 2, 0));
  ball->AddComponent<Rigidbody>();
  Step(8);
  GameObject* late = Make("Late", Vec3(0), ball);
  Sphere(late, 0.5f);
  for (int n = 9; n <= 16; ++n) {  // as in the fall below: in at n = 16
    Step();
    EXPECT_EQ(zoneLog->Take(), n < 16 ? Log{} : Log{"enter Late"}) << n;
  }
  world.Destroy(late);
  Sphere(Make("Later", Vec3(0), ball), 0.5f);
  Step();
  EXPECT_EQ(zoneLog->Take(), Log{"enter Later"});
  Step();
  EXPECT_EQ(zoneLog->Take(), Log{"stay Later"});
}

TEST_F(PhysicsTest, FallingBodyReportsWhereTheStepLeftIt) {
  GameObject* zone = TriggerBox("Zone", Vec3(0), Vec3(2));
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* ball = Make("Ball", Vec3(0, 2, 0));
  ball->AddComponent<Rigidbody>();
  Sphere(ball, 0.5f);
  // The sphere's bottom passes y = 1 after the step that takes the ball
  // below 1.5: g dt^2 n (n + 1) / 2 > 0.5 first at n = 16.
  for (int n = 1; n <= 16; ++n) {
    Step();
    EXPECT_EQ(zoneLog->Take(), n < 16 ? Log{} : Log{"enter Ball"}) << n;
  }
  Step();
  EXPECT_EQ(zoneLog->Take(), Log{"stay Ball"});
}

// The same fall with the sphere on the body's own object, on a child set
// aside, and on a grandchild: each is placed where the step left the body
// before the overlaps are looked for. A kinematic body parked in the zone
// beside them keeps hearing it every step though nothing moves it.
TEST_F(PhysicsTest, CollidersAnywhereUnderAFallingBodyReportWhereTheStepLeftIt) {
  struct Case {
    const char* name;
    int depth;  // 0: on the body's object; 1: a child; 2: a grandchild
  };
  const Case cases[] = {{"own", 0}, {"child", 1}, {"grandchild", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* zone = w.CreateObject("Zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize(Vec3(40, 2, 2));
    box->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* parked = w.CreateObject("Parked");
    parked->transform().SetPosition(Vec3(-10, 0, 0));
    parked->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* wheel = w.CreateObject("Wheel", &parked->transform());
    wheel->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* parkedLog = parked->AddComponent<Recorder>();

    GameObject* ball = w.CreateObject("Ball");
    ball->transform().SetPosition(Vec3(0, 2, 0));
    ball->AddComponent<Rigidbody>();
    GameObject* holder = ball;
    for (int d = 0; d < c.depth; ++d) {
      holder = w.CreateObject("Part", &holder->transform());
      holder->transform().SetLocalPosition(Vec3(3, 0, 0));
    }
    holder->AddComponent<SphereCollider>()->SetRadius(0.5f);
    const std::string heard = "enter " + holder->name();
    for (int n = 1; n <= 17; ++n) {
      w.Frame(0.02f);
      Log expected = n == 1 ? Log{"enter Wheel"} : Log{"stay Wheel"};
      if (n == 16) expected.push_back(heard);
      if (n == 17) expected.push_back("stay " + holder->name());
      EXPECT_EQ(zoneLog->Take(), expected) << n;
      EXPECT_EQ(parkedLog->Take(), n == 1 ? Log{"enter Zone"} : Log{"stay Zone"}) << n;
    }
  }
}

// A kinematic body with nothing solid on it is carried along for a while
// (as the rider's bones are) and grown to twice its size, then gets
// something solid while kinematic, or turns dynamic: it acts from where it
// stands by then, at the size it has by then.
TEST_F(PhysicsTest, ABodyWithNothingSolidActsFromWhereItWasCarriedOnceItCan) {
  enum class Then { SolidOnIt, SolidOnAChild, Dynamic };
  const struct {
    const char* name;
    Then then;
    int touchAt;  // step of the push at which the solid face reaches the ball
  } cases[] = {{"solid on it", Then::SolidOnIt, 50}, {"solid on a child", Then::SolidOnAChild, 30}, {"dynamic", Then::Dynamic, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* ball = w.CreateObject("Ball");  // spans -0.5 to 0.5
    ball->transform().SetPosition(Vec3(0, 10, 0));
    auto* ballBody = ball->AddComponent<Rigidbody>();
    ballBody->SetUseGravity(false);
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* paddle = w.CreateObject("Paddle");
    paddle->transform().SetPosition(Vec3(-30, 10, 0));
    auto* body = paddle->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    paddle->AddComponent<SphereCollider>()->SetIsTrigger(true);  // not solid
    // Carried 0.1 a step, -30 to -6, and grown on the way.
    for (int n = 1; n <= 240; ++n) {
      paddle->transform().SetPosition(Vec3(-30 + 0.1f * n, 10, 0));
      if (n == 100) paddle->transform().SetLocalScale(Vec3(2));
      w.Frame(0.02f);
    }
    if (c.then == Then::Dynamic) {
      body->SetIsKinematic(false);
      w.Frame(0.02f);
      w.Frame(0.02f);
      EXPECT_NEAR(paddle->transform().position().x, -6.0f, 1e-4f);
      EXPECT_LT(paddle->transform().position().y, 10.0f);
      EXPECT_EQ(ballBody->velocity(), Vec3(0));
      continue;
    }
    // A box 0.5 deep, twice that in the world: its face 0.5 ahead of where
    // it sits, which on the child is 2 ahead of the paddle.
    GameObject* holder = paddle;
    if (c.then == Then::SolidOnAChild) {
      holder = w.CreateObject("Plate", &paddle->transform());
      holder->transform().SetLocalPosition(Vec3(1, 0, 0));
    }
    holder->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f, 1, 1));
    // On into the ball, still 0.1 a step: it is pushed on ahead.
    int touched = 0;
    for (int n = 1; n <= 80; ++n) {
      paddle->transform().SetPosition(Vec3(-6 + 0.1f * n, 10, 0));
      w.Frame(0.02f);
      if (!touched && ballBody->velocity().x > 0) touched = n;
    }
    EXPECT_GE(touched, c.touchAt - 2);
    EXPECT_LE(touched, c.touchAt + 1);
    EXPECT_GT(ballBody->velocity().x, 1.0f);
  }
}

TEST_F(PhysicsTest, RunsRepeatBitForBit) {
  auto run = [] {
    World w;
    w.CreateObject("Ground")->AddComponent<BoxCollider>()->SetSize(Vec3(30, 1, 30));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 8; ++i) {
      GameObject* b = w.CreateObject("B" + std::to_string(i));
      b->transform().SetPosition(Vec3(i * 0.3f, 2 + i * 1.1f, i * 0.2f));
      b->transform().SetEulerAngles(Vec3(i * 10.0f, i * 7.0f, 0));
      b->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f, 1.8f, 0.5f));
      bodies.push_back(b->AddComponent<Rigidbody>());
      bodies.back()->AddForce(Vec3(i % 2 ? 5.0f : -5.0f, 0, 0), ForceMode::Impulse);
    }
    for (int f = 0; f < 120; ++f) w.Frame(0.02f);
    std::vector<float> out;
    for (auto* rb : bodies) {
      Vec3 p = rb->transform().position();
      Quat q = rb->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
