/*
 * Records component callbacks in one shared list and compares it with the expected order as
 * objects are created, switched on and off, moved and destroyed. The list is global, so the
 * fixture empties it before each test, and tests empty it again where the setup has already logged
 * calls. Other tests check that references go empty with their object and that fixed steps follow
 * scaled game time. Most expectations turn on what runs at once, such as Awake on an active
 * object, and what waits for the next Frame, such as Start or a deferred Destroy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
// Callbacks from all probes land here in the order they run, whatever object they sit on.
std::vector<std::string> g_calls;

class Probe : public Behaviour {
  ENG_COMPONENT(Probe)
 public:
  // Awake and OnEnable run inside AddComponent on an active object, before the caller can set an
  // id, and so are logged as "p".
  std::string id = "p";
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void FixedUpdate() override { g_calls.push_back(id + ".Fixed"); }
  void LateUpdate() override { g_calls.push_back(id + ".Late"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, FullOrderOverAFrame) {
  World w;
  auto* go = w.CreateObject("go");
  go->AddComponent<Probe>();
  // One frame of 0.02 s makes exactly one fixed step, hence a single Fixed entry, placed before
  // Update.
  w.Frame(0.02f);
  std::vector<std::string> want = {"p.Awake", "p.OnEnable", "p.Start", "p.Fixed", "p.Update", "p.Late"};
  EXPECT_EQ(g_calls, want);
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndToggleEnable) {
  World w;
  auto* parent = w.CreateObject("parent");
  auto* child = w.CreateObject("child", &parent->transform());
  parent->SetActive(false);
  // The parent is off, so Awake is put off and the id is in place before the first call is logged.
  child->AddComponent<Probe>()->id = "c";
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  parent->SetActive(false);
  child->SetActive(false);
  parent->SetActive(true);  // child still off by itself
  child->SetActive(true);
  // Awake appears once: the second activation brings just OnEnable.
  std::vector<std::string> want = {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"};
  EXPECT_EQ(g_calls, want);

  g_calls.clear();
  auto* p = child->GetComponent<Probe>();
  p->SetEnabled(false);
  // Setting the same state twice must not log a second OnDisable.
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
  World w;
  auto* off = w.CreateObject("off");
  off->SetActive(false);
  auto* go = w.CreateObject("go");
  go->AddComponent<Probe>();
  // Drops the Awake and OnEnable that adding the probe has logged.
  g_calls.clear();
  go->transform().SetParent(&off->transform());
  EXPECT_EQ(g_calls, std::vector<std::string>{"p.OnDisable"});
  EXPECT_FALSE(go->activeInHierarchy());
}

TEST_F(LifecycleTest, DestructionIsDeferredAndRefsEmptyAfterwards) {
  World w;
  auto* parent = w.CreateObject("parent");
  auto* child = w.CreateObject("child", &parent->transform());
  Ref<Probe> probe(child->AddComponent<Probe>());
  Ref<GameObject> childRef(child);
  g_calls.clear();
  w.Destroy(parent);
  EXPECT_TRUE(probe);  // still there until the frame ends
  // 1/60 s is shorter than a fixed step of 0.02 s, so the list below has no Fixed entry. The
  // object still gets its Start, Update and LateUpdate, as the destruction comes at the end of the
  // frame.
  w.Frame(1.0f / 60);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "p.Update", "p.Late", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_TRUE(w.Roots().empty());
}

// A reference set to another reads what that one reads, whether the two
// were of the same object, of a gone one, or empty.
TEST_F(LifecycleTest, ARefSetToAnotherReadsWhatThatOneReads) {
  World w;
  auto* a = w.CreateObject("a");
  auto* b = w.CreateObject("b");
  Ref<GameObject> toA(a), toB(b), none;
  // This one constructs r by copy. Every later r = goes through assignment, over a full, an empty
  // or a gone reference.
  Ref<GameObject> r = toA;
  r = toA;  // the same object again
  EXPECT_EQ(r.get(), a);
  r = toB;
  EXPECT_EQ(r.get(), b);
  r = none;
  EXPECT_FALSE(r);
  r = toA;
  w.DestroyImmediate(a);
  EXPECT_FALSE(r);
  EXPECT_FALSE(toA);
  r = toA;  // gone over gone
  EXPECT_FALSE(r);
  // Objects made after one is gone, wherever they land, are never read
  // through a reference to it, and a reference to them is not lost to one
  // to the gone object.
  for (int i = 0; i < 64; ++i) {
    auto* made = w.CreateObject("made");
    Ref<GameObject> toMade(made);
    EXPECT_FALSE(toA);
    r = toMade;
    EXPECT_EQ(r.get(), made);
    r = toA;
    EXPECT_FALSE(r);
    r = toMade;
    EXPECT_EQ(r.get(), made);
    w.DestroyImmediate(made);
    EXPECT_FALSE(r);
  }
}

// Turning a parent on wakes its children one by one; the first child's
// OnEnable may destroy or move the others (or the parent) on the way.
class Meddler : public Behaviour {
  ENG_COMPONENT(Meddler)
 public:
  std::function<void()> onEnable;
  void OnEnable() override {
    g_calls.push_back("m.OnEnable");
    // The handler is empty until the test sets it, and calling an empty std::function throws.
    if (onEnable) onEnable();
  }
};

TEST_F(LifecycleTest, ActivationSkipsChildrenTheFirstChildDestroyedOrMoved) {
  // In the case that moves c out, c lands under no parent and so becomes active within SetParent.
  // It wakes there, before b has its turn, and must not be woken again when the parent's
  // activation goes on.
  struct Case {
    const char* what;
    std::function<void(World&, GameObject& parent, GameObject& b, GameObject& c)> meddle;
    std::vector<std::string> want;
  } cases[] = {
      {"nothing", [](World&, GameObject&, GameObject&, GameObject&) {}, {"m.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}},
      {"destroys the next sibling", [](World& w, GameObject&, GameObject& b, GameObject&) { w.DestroyImmediate(&b); },
       {"m.OnEnable", "c.Awake", "c.OnEnable"}},
      {"destroys both siblings",
       [](World& w, GameObject&, GameObject& b, GameObject& c) {
         w.DestroyImmediate(&c);
         w.DestroyImmediate(&b);
       },
       {"m.OnEnable"}},
      {"moves the last sibling out", [](World&, GameObject&, GameObject&, GameObject& c) { c.transform().SetParent(nullptr); },
       {"m.OnEnable", "c.Awake", "c.OnEnable", "b.Awake", "b.OnEnable"}},
      {"destroys the parent", [](World& w, GameObject& parent, GameObject&, GameObject&) { w.DestroyImmediate(&parent); },
       {"m.OnEnable"}},
  };
  for (auto& k : cases) {
    World w;
    auto* parent = w.CreateObject("parent");
    parent->SetActive(false);
    // Created first, so it is the first child to wake and can meddle before b and c have their
    // turn.
    auto* a = w.CreateObject("a", &parent->transform());
    auto* b = w.CreateObject("b", &parent->transform());
    auto* c = w.CreateObject("c", &parent->transform());
    b->AddComponent<Probe>()->id = "b";
    c->AddComponent<Probe>()->id = "c";
    // The parent is still off, so the handler is in place before OnEnable runs. The pointers are
    // copied, while k and w are held by reference and outlive the SetActive call below.
    a->AddComponent<Meddler>()->onEnable = [&, parent, b, c] { k.meddle(w, *parent, *b, *c); };
    // Removes what the case before has logged.
    g_calls.clear();
    parent->SetActive(true);
    EXPECT_EQ(g_calls, k.want) << k.what;
  }
}

TEST_F(LifecycleTest, FindComponentOfTypeSkipsInactiveUnlessAsked) {
  World w;
  auto* a = w.CreateObject("a");
  a->AddComponent<Probe>()->id = "a";
  a->SetActive(false);
  EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(w.FindObjectOfType<Probe>(true), nullptr);
  auto* b = w.CreateObject("b");
  auto* pb = b->AddComponent<Probe>();
  EXPECT_EQ(w.FindObjectOfType<Probe>(), pb);
  EXPECT_STREQ(pb->TypeName(), "Probe");
}

TEST(FrameLoop, FixedStepsFollowGameTime) {
  World w;
  // Counts its own steps and keeps out of the shared list, which this test, having no fixture,
  // does not clear.
  struct Counter : Behaviour {
    ENG_COMPONENT(Counter)
    int fixed = 0;
    float dtSeen = 0;
    void FixedUpdate() override {
      ++fixed;
      // Read inside a fixed step, the delta must be the step of 0.02 s and not the frame's 1/60.
      dtSeen = Time::deltaTime();
    }
  };
  auto* c = w.CreateObject("c")->AddComponent<Counter>();
  for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
  EXPECT_EQ(c->fixed, 50);  // one second of 0.02 s steps
  EXPECT_FLOAT_EQ(c->dtSeen, 0.02f);
  // With a scale of 0 the game time stands at 1 s while the unscaled time runs on to 2 s.
  w.SetTimeScale(0);
  for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_NEAR(w.unscaledTime(), 2.0, 1e-4);
  EXPECT_NEAR(w.time(), 1.0, 1e-4);
  w.SetTimeScale(2);
  // 30 frames of 1/60 s at double speed are one more second of game time, so 50 more steps.
  for (int i = 0; i < 30; ++i) w.Frame(1.0f / 60);
  EXPECT_EQ(c->fixed, 100);
}
