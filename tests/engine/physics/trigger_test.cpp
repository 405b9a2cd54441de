#include "PhysicsFixture.h"

#include <functional>

#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"

using namespace eng;
using namespace physics_test;

namespace {

// A kinematic "Wheel" body with one sphere child "wheelL" (radius 0.5)
// driven through a 2 x 2 x 2 trigger box at the origin.
TEST_F(PhysicsTest, WheelIntoTriggerReportsEnterOnceThenStayEveryStep) {
  GameObject* gate = TriggerBox("Gate", Vec3(0), Vec3(2));
  auto* gateLog = gate->AddComponent<Recorder>();
  GameObject* wheel = KinematicBody("Wheel", Vec3(-5, 0, 0));
  auto* bodyLog = wheel->AddComponent<Recorder>();
  GameObject* wheelL = Make("wheelL", Vec3(0), wheel);
  Sphere(wheelL, 0.5f);
  auto* childLog = wheelL->AddComponent<Recorder>();

  struct Case {
    float x;           // body position before the step
    const char* body;  // what the body's object hears
    const char* gate;  // what the trigger's object hears
  };
  // The box face is at x = -1: at -1.5 the sphere only touches it.
  const Case cases[] = {
      {-5.0f, "", ""},
      {-1.6f, "", ""},
      {-1.5f, "", ""},
      {-1.45f, "enter Gate", "enter wheelL"},
      {0.0f, "stay Gate", "stay wheelL"},
      {1.4f, "stay Gate", "stay wheelL"},
      {1.55f, "", ""},
      {0.0f, "enter Gate", "enter wheelL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    wheel->transform().SetPosition(Vec3(c.x, 0, 0));
    Step();
    EXPECT_EQ(bodyLog->Take(), *c.body ? Log{c.body} : Log{});
    EXPECT_EQ(gateLog->Take(), *c.gate ? Log{c.gate} : Log{});
  }
  // A solid collider on a child is neither the body's object nor a trigger.
  EXPECT_TRUE(childLog->log.empty());
}

TEST_F(PhysicsTest, TwoWheelsInOneTriggerGiveTwoReportsAStep) {
  GameObject* zone = TriggerBox("Add", Vec3(0, 0, 0), Vec3(4, 1, 1));
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* wheel = KinematicBody("Wheel", Vec3(0, 0, -3));
  auto* bodyLog = wheel->AddComponent<Recorder>();
  Sphere(Make("wheelL", Vec3(-1, 0, 0), wheel), 0.3f, true);
  Sphere(Make("wheelR", Vec3(1, 0, 0), wheel), 0.3f, true);
  Step();
  EXPECT_TRUE(bodyLog->Take().empty());

  wheel->transform().SetPosition(Vec3(0));
  Step();
  EXPECT_EQ(bodyLog->Take(), (Log{"enter Add", "enter Add"}));
  EXPECT_EQ(zoneLog->Take(), (Log{"enter wheelL", "enter wheelR"}));
  Step(3);
  EXPECT_EQ(bodyLog->Take(), (Log{"stay Add", "stay Add", "stay Add", "stay Add", "stay Add", "stay Add"}));
}

TEST_F(PhysicsTest, ReportsGoToTheBodyObjectAndTheTriggersOwnObject) {
  // Trigger wheels on children of a body: each wheel object hears its own
  // trigger too; a static solid collider hears nothing.
  GameObject* rock = Make("Rock", Vec3(0));
  rock->AddComponent<BoxCollider>();
  auto* rockLog = rock->AddComponent<Recorder>();
  GameObject* wheel = KinematicBody("Wheel", Vec3(0));
  auto* bodyLog = wheel->AddComponent<Recorder>();
  GameObject* wheelL = Make("wheelL", Vec3(0), wheel);
  Sphere(wheelL, 0.5f, true);
  auto* wheelLog = wheelL->AddComponent<Recorder>();
  Step();
  EXPECT_EQ(bodyLog->Take(), Log{"enter Rock"});
  EXPECT_EQ(wheelLog->Take(), Log{"enter Rock"});
  EXPECT_TRUE(rockLog->log.empty());

  // Two static colliders never report, trigger or not; nor do two solids.
  GameObject* coin = TriggerBox("Coin", Vec3(10, 0, 0), Vec3(1));
  auto* coinLog = coin->AddComponent<Recorder>();
  Make("Wall", Vec3(10, 0, 0))->AddComponent<BoxCollider>();
  GameObject* crate = Make("Crate", Vec3(0, 0, 0));
  crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
  crate->AddComponent<BoxCollider>();
  auto* crateLog = crate->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(coinLog->log.empty());
  EXPECT_TRUE(crateLog->Take() == Log{"enter wheelL"});  // the crate's solid box is inside a trigger wheel
  EXPECT_TRUE(rockLog->log.empty());
}

// Separations just either side of touching, for every pair of primitive
// kinds (all have half-width 0.5 along X). Touching is not overlapping.
TEST_F(PhysicsTest, OverlapIsExactAtTouchingDistance) {
  enum Kind { kSphere, kBox, kCapsuleX, kCapsuleY };
  auto add = [](GameObject* go, Kind k, bool trigger) {
    Collider* c = nullptr;
    switch (k) {
      case kSphere: c = go->AddComponent<SphereCollider>(); break;
      case kBox: c = go->AddComponent<BoxCollider>(); break;
      case kCapsuleX: {
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.25f);
        cap->SetHeight(1.0f);
        cap->SetDirection(0);
        c = cap;
        break;
      }
      case kCapsuleY: c = go->AddComponent<CapsuleCollider>(); break;
    }
    c->SetIsTrigger(trigger);
  };
  const Kind kinds[] = {kSphere, kBox, kCapsuleX, kCapsuleY};
  const struct {
    float gap;
    bool overlaps;
  } gaps[] = {{0.01f, false}, {0.0f, false}, {-0.002f, true}, {-0.05f, true}};
  for (Kind a : kinds)
    for (Kind b : kinds)
      for (auto g : gaps) {
        SCOPED_TRACE(testing::Message() << "kinds " << a << "/" << b << " gap " << g.gap);
        GameObject* trigger = Make("T", Vec3(0, 0, 0));
        add(trigger, a, true);
        auto* log = trigger->AddComponent<Recorder>();
        GameObject* body = KinematicBody("B", Vec3(1.0f + g.gap, 0, 0));
        add(body, b, false);
        Step();
        EXPECT_EQ(log->log.size(), g.overlaps ? 1u : 0u);
        world.DestroyImmediate(trigger);
        world.DestroyImmediate(body);
      }
}

TEST_F(PhysicsTest, MovedStaticTriggerAndDisabledCollidersAreSeenAtTheNextStep) {
  GameObject* body = KinematicBody("Wheel", Vec3(0));
  Sphere(body, 0.5f);
  auto* bodyLog = body->AddComponent<Recorder>();
  GameObject* coin = TriggerBox("Coin", Vec3(5, 0, 0), Vec3(1));
  Step();
  EXPECT_TRUE(bodyLog->Take().empty());

  coin->transform().SetPosition(Vec3(0.2f, 0, 0));  // the coin comes to the wheel
  Step();
  EXPECT_EQ(bodyLog->Take(), Log{"enter Coin"});

  coin->GetComponent<BoxCollider>()->SetEnabled(false);
  Step();
  EXPECT_TRUE(bodyLog->Take().empty());
  coin->GetComponent<BoxCollider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(bodyLog->Take(), Log{"enter Coin"});

  coin->SetActive(false);
  Step();
  EXPECT_TRUE(bodyLog->Take().empty());
  coin->SetActive(true);
  body->GetComponent<Rigidbody>()->SetEnabled(false);  // no body: two statics
  Step();
  EXPECT_TRUE(bodyLog->Take().empty());
  body->GetComponent<Rigidbody>()->SetEnabled(true);
  Step();
  EXPECT_EQ(bodyLog->Take(), Log{"enter Coin"});

  // Resizing or scaling rebuilds the shape: out of reach, then back.
  coin->GetComponent<BoxCollider>()->SetSize(Vec3(0.1f));
  coin->transform().SetPosition(Vec3(1.2f, 0, 0));
  Step();
  EXPECT_TRUE(bodyLog->Take().empty());
  coin->transform().SetLocalScale(Vec3(20));
  Step();
  EXPECT_EQ(bodyLog->Take(), Log{"enter Coin"});
}

// One change alone between two steps, with everything else as it was, is
// seen at the next step: a shape's size, a grandparent moved under two
// sibling colliders, the second of two siblings moved by itself, and a
// mesh collider's MeshFilter given another mesh or taken away.
TEST_F(PhysicsTest, ASingleChangeBetweenStepsIsSeenAtTheNext) {
  auto strip = [](float x) {
    auto m = std::make_shared<Mesh>();
    m->positions = {{x - 1, 0, -1}, {x + 1, 0, -1}, {x - 1, 0, 1}, {x + 1, 0, 1}};
    m->indices = {0, 2, 1, 1, 2, 3};
    return m;
  };
  struct Case {
    const char* name;
    std::function<void(GameObject* rack, GameObject* a, GameObject* b, GameObject* sheet)> change;
    Log heard;
  };
  const Case cases[] = {
      {"size", [](GameObject*, GameObject* a, GameObject*, GameObject*) { a->GetComponent<BoxCollider>()->SetSize(Vec3(13)); },
       Log{"enter A"}},
      {"grandparent", [](GameObject* rack, GameObject*, GameObject*, GameObject*) { rack->transform().SetPosition(Vec3(-3, 0, 0)); },
       Log{"enter A", "enter B"}},
      {"second sibling", [](GameObject*, GameObject*, GameObject* b, GameObject*) { b->transform().SetLocalPosition(Vec3(-6, 0, 0)); },
       Log{"enter B"}},
      {"mesh", [&](GameObject*, GameObject*, GameObject*, GameObject* sheet) { sheet->GetComponent<MeshFilter>()->SetMesh(strip(0)); },
       Log{"enter Sheet"}},
  };
  // Each with the probe kept still, so that the one hierarchy that changes
  // is looked at alone, and with it drifting a little every step, as a
  // rider does, so that two are.
  for (const Case& c : cases)
    for (bool drifting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (drifting ? ", probe drifting" : ", probe still"));
      World w;
      GameObject* probe = w.CreateObject("Probe");
      probe->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* ball = probe->AddComponent<SphereCollider>();
      ball->SetRadius(4);
      ball->SetIsTrigger(true);
      auto* heard = probe->AddComponent<Recorder>();
      // Rack (at x = 6) > Shelf > A and B, side by side at x = 6 and 12, out of
      // the probe's reach (4).
      GameObject* rack = w.CreateObject("Rack");
      rack->transform().SetPosition(Vec3(6, 0, 0));
      GameObject* shelf = w.CreateObject("Shelf", &rack->transform());
      GameObject* a = w.CreateObject("A", &shelf->transform());
      a->AddComponent<BoxCollider>();
      GameObject* b = w.CreateObject("B", &shelf->transform());
      b->transform().SetLocalPosition(Vec3(6, 0, 0));
      b->AddComponent<BoxCollider>();
      GameObject* sheet = w.CreateObject("Sheet");
      sheet->AddComponent<MeshFilter>()->SetMesh(strip(20));
      sheet->AddComponent<MeshCollider>();
      auto frame = [&] {
        if (drifting) probe->transform().SetPosition(probe->transform().position() + Vec3(0, 0, 0.01f));
        w.Frame(0.02f);
      };
      frame();
      frame();
      ASSERT_TRUE(heard->Take().empty());
      c.change(rack, a, b, sheet);
      frame();
      EXPECT_EQ(heard->Take(), c.heard);
      // Nothing more happens while the change stays as it is.
      frame();
      Log stays;
      for (const std::string& e : c.heard) stays.push_back("stay" + e.substr(5));
      EXPECT_EQ(heard->Take(), stays);
    }
  // The mesh taken away with its filter: the sheet no longer reports.
  World w;
  GameObject* probe = w.CreateObject("Probe");
  probe->AddComponent<Rigidbody>()->SetIsKinematic(true);
  probe->AddComponent<SphereCollider>()->SetIsTrigger(true);
  auto* heard = probe->AddComponent<Recorder>();
  GameObject* sheet = w.CreateObject("Sheet");
  auto* filter = sheet->AddComponent<MeshFilter>();
  filter->SetMesh(strip(0));
  sheet->AddComponent<MeshCollider>();
  w.Frame(0.02f);
  EXPECT_EQ(heard->Take(), Log{"enter Sheet"});
  w.DestroyImmediate(filter);
  w.Frame(0.02f);
  EXPECT_EQ(heard->Take(), Log{});
}

TEST_F(PhysicsTest, CollidersFollowTheirBodyThroughReparenting) {
  GameObject* gate = TriggerBox("Gate", Vec3(0), Vec3(1));
  auto* gateLog = gate->AddComponent<Recorder>();
  GameObject* loose = Make("Loose", Vec3(0));  // static while it has no body
  Sphere(loose, 0.2f);
  Step();
  EXPECT_TRUE(gateLog->Take().empty());

  GameObject* carrier = KinematicBody("Carrier", Vec3(0));
  loose->transform().SetParent(&carrier->transform());
  auto* carrierLog = carrier->AddComponent<Recorder>();
  Step();
  EXPECT_EQ(gateLog->Take(), Log{"enter Loose"});
  EXPECT_EQ(carrierLog->Take(), Log{"enter Gate"});

  loose->transform().SetParent(nullptr);
  Step();
  EXPECT_TRUE(gateLog->Take().empty());
  EXPECT_TRUE(carrierLog->Take().empty());
}

// ---- changes made by the callbacks themselves ----

TEST_F(PhysicsTest, DeactivatingTheTriggerInACallbackDropsTheRestOfItsReports) {
  // The body (made first) hears first: it takes the coin, as a pickup does.
  GameObject* wheel = KinematicBody("Wheel", Vec3(0));
  auto* bodyLog = wheel->AddComponent<Recorder>();
  Sphere(Make("wheelL", Vec3(-1, 0, 0), wheel), 0.3f);
  Sphere(Make("wheelR", Vec3(1, 0, 0), wheel), 0.3f);
  GameObject* coin = TriggerBox("Coin", Vec3(0), Vec3(4, 1, 1));
  auto* coinLog = coin->AddComponent<Recorder>();
  bodyLog->onEnter = [coin](Collider&) { coin->SetActive(false); };
  Step();
  EXPECT_EQ(bodyLog->Take(), Log{"enter Coin"});  // not a second time for wheelR
  EXPECT_TRUE(coinLog->Take().empty());
  Step(2);
  EXPECT_TRUE(bodyLog->Take().empty());
}

// A report is checked again after each callback: when one behaviour's
// callback makes it stale, the object's later behaviours do not hear it.
TEST_F(PhysicsTest, AReportMadeStaleByOneBehaviourIsNotHeardByTheNext) {
  const struct {
    const char* name;
    std::function<void(GameObject& coin, Collider& wheel, World& world)> change;
    bool secondHears;
  } cases[] = {
      {"nothing changed", [](GameObject&, Collider&, World&) {}, true},
      {"the wheel deactivated", [](GameObject&, Collider& w, World&) { w.gameObject().SetActive(false); }, false},
      {"the trigger's collider disabled",
       [](GameObject& coin, Collider&, World&) { coin.GetComponent<BoxCollider>()->SetEnabled(false); }, false},
      {"the wheel to be destroyed", [](GameObject&, Collider& w, World& world) { world.Destroy(&w.gameObject()); },
       false},
      {"the coin to be destroyed", [](GameObject& coin, Collider&, World& world) { world.Destroy(&coin); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<GameObject> wheel(KinematicBody("Wheel", Vec3(0, 0, 30)));
    Sphere(Make("wheelL", Vec3(0), wheel.get()), 0.3f);
    Ref<GameObject> coin(TriggerBox("Coin", Vec3(0, 0, 30), Vec3(2)));
    Log firstHeard, secondHeard;  // kept here: the step may destroy the recorders
    coin->AddComponent<Recorder>()->onEnter = [&](Collider& w) {
      firstHeard.push_back(w.gameObject().name());
      c.change(*coin, w, world);
    };
    coin->AddComponent<Recorder>()->onEnter = [&](Collider& w) { secondHeard.push_back(w.gameObject().name()); };
    Step();
    EXPECT_EQ(firstHeard, Log{"wheelL"});
    EXPECT_EQ(secondHeard, c.secondHears ? Log{"wheelL"} : Log{});
    for (const Ref<GameObject>& r : {wheel, coin})
      if (GameObject* go = r.get()) world.DestroyImmediate(go);
    Step();
  }
}

TEST_F(PhysicsTest, DestroyingABodyMidContactIsSafe) {
  GameObject* saw = TriggerBox("Saw", Vec3(0), Vec3(2));
  auto* sawLog = saw->AddComponent<Recorder>();
  GameObject* wheel = KinematicBody("Wheel", Vec3(0));
  auto* bodyLog = wheel->AddComponent<Recorder>();
  Sphere(Make("wheelL", Vec3(-0.5f, 0, 0), wheel), 0.3f);
  Sphere(Make("wheelR", Vec3(0.5f, 0, 0), wheel), 0.3f);
  // The body hears first and destroys itself at once, colliders and all.
  bodyLog->onEnter = [this, wheel](Collider&) { world.DestroyImmediate(wheel); };
  Step();
  // The saw (made first) heard of wheelL before the body went; nothing after.
  EXPECT_EQ(sawLog->Take(), Log{"enter wheelL"});
  EXPECT_EQ(physics().bodyCount(), 0);
  EXPECT_EQ(physics().colliderCount(), 1);
  Step(2);
  EXPECT_TRUE(sawLog->Take().empty());

  // Deferred destruction from the trigger's side, plus a collider added and
  // an object reparented inside the callback.
  GameObject* other = KinematicBody("Other", Vec3(0));
  Sphere(other, 0.3f);
  GameObject* spare = Make("Spare", Vec3(20, 0, 0));
  sawLog->onEnter = [&](Collider& c) {
    world.Destroy(&c.gameObject());
    Sphere(spare, 1.0f, true);
    spare->transform().SetParent(&saw->transform());
  };
  Step();
  EXPECT_EQ(sawLog->Take(), Log{"enter Other"});
  Step(2);
  EXPECT_TRUE(sawLog->Take().empty());
  EXPECT_EQ(physics().bodyCount(), 0);
}

// Who hears a report is settled at its turn: a behaviour that a callback
// adds hears the next report of its object, in that step or the next, and
// one that a callback removes hears no more.
TEST_F(PhysicsTest, ABehaviourAddedOrRemovedInACallbackIsHeardFromTheNextReport) {
  GameObject* wheel = KinematicBody("Wheel", Vec3(0));
  Sphere(Make("wheelL", Vec3(-1, 0, 0), wheel), 0.3f);
  Sphere(Make("wheelR", Vec3(1, 0, 0), wheel), 0.3f);
  GameObject* coin = TriggerBox("Coin", Vec3(0), Vec3(4, 1, 1));
  auto* first = coin->AddComponent<Recorder>();
  Recorder* late = nullptr;
  first->onEnter = [&](Collider& c) {
    if (c.gameObject().name() == "wheelL") late = coin->AddComponent<Recorder>();
  };
  Step();
  EXPECT_EQ(first->Take(), (Log{"enter wheelL", "enter wheelR"}));
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->Take(), Log{"enter wheelR"});
  Step();
  EXPECT_EQ(late->Take(), (Log{"stay wheelL", "stay wheelR"}));

  // Removed at once by a callback of the first report: the one before it
  // has heard that report, the one after it hears none.
  wheel->transform().SetPosition(Vec3(0, 5, 0));
  Step();
  Recorder* watcher = coin->AddComponent<Recorder>();
  Log firstHeard, watcherHeard;
  first->onEnter = [&](Collider& c) { firstHeard.push_back(c.gameObject().name()); };
  watcher->onEnter = [&](Collider& c) { watcherHeard.push_back(c.gameObject().name()); };
  late->onEnter = [&](Collider&) {
    if (first) world.DestroyImmediate(first);
    if (watcher) world.DestroyImmediate(watcher);
    first = watcher = nullptr;
  };
  late->Take();
  wheel->transform().SetPosition(Vec3(0));
  Step();
  EXPECT_EQ(late->Take(), (Log{"enter wheelL", "enter wheelR"}));
  EXPECT_EQ(firstHeard, Log{"wheelL"});
  EXPECT_TRUE(watcherHeard.empty());
}

TEST_F(PhysicsTest, ReportsAreTheSameOnEveryRun) {
  auto run = [] {
    World w;
    std::vector<std::string> all;
    for (int i = 0; i < 6; ++i) {
      GameObject* t = w.CreateObject("T" + std::to_string(i));
      t->transform().SetPosition(Vec3(i * 1.5f, 0, 0));
      auto* b = t->AddComponent<BoxCollider>();
      b->SetIsTrigger(true);
      t->AddComponent<Recorder>();
    }
    GameObject* body = w.CreateObject("Body");
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int k = 0; k < 3; ++k) {
      GameObject* c = w.CreateObject("c" + std::to_string(k), &body->transform());
      c->transform().SetLocalPosition(Vec3(k * 0.7f, 0, 0));
      c->AddComponent<SphereCollider>()->SetRadius(0.4f);
    }
    for (int f = 0; f < 40; ++f) {
      body->transform().SetPosition(Vec3(f * 0.25f - 1, 0, 0));
      w.Frame(0.02f);
    }
    for (auto* r : w.FindObjectsOfType<Recorder>())
      for (auto& line : r->log) all.push_back(r->gameObject().name() + ":" + line);
    return all;
  };
  auto first = run();
  EXPECT_GT(first.size(), 30u);
  EXPECT_EQ(first, run());
}

}  // namespace
