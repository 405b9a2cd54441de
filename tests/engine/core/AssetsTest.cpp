/*
 * Writes small JSON templates into a temporary folder, loads them as resources and checks the
 * objects built from them, along with the messages logged for bad content. A Store must exist
 * before anything is loaded, since it points the resource root at that folder. Loading turns text
 * into a prefab and Instantiate builds the objects, binding node references before Awake runs. Bad
 * parts are mostly skipped with a message that says where they are, while text that cannot be a
 * template at all gives no prefab. A last test covers the seeded random ranges.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
class Spinner : public Behaviour {
  ENG_COMPONENT(Spinner)
 public:
  float speed = 1;
  Ref<GameObject> target;
  bool awakeSawTarget = false;
  void Load(const nlohmann::json& f, LoadContext& ctx) override {
    // A value of the wrong kind leaves speed at its default of 1 and logs a warning naming the
    // field.
    fields::Read(f, "speed", speed, &ctx);
    std::string p;
    // The file gives a path to another node, which may not be built yet. BindNode takes the member
    // itself, to be filled in later but before Awake.
    if (fields::Read(f, "target", p, &ctx)) ctx.BindNode(p, target);
  }
  // Records whether the reference was already bound at this point, which cannot be told once the
  // object is complete.
  void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};
// Lets templates name this component in their "type" field.
ENG_REGISTER_COMPONENT(Spinner);

struct Store {
  // The process id keeps test runs going on at the same time out of each other's files.
  fs::path root = fs::temp_directory_path() / ("tovrin_assets_" + std::to_string(::getpid()));
  Store() {
    fs::remove_all(root);
    // The root is static, not held by this Store, so it stays set after the folder is removed.
    Resources::SetRoot(root.string());
  }
  ~Store() { fs::remove_all(root); }
  void Put(const std::string& rel, const std::string& text) {
    // Opening a file for writing does not create its folders.
    fs::create_directories((root / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before
    // anything loads it.
    std::ofstream(root / rel) << text;
  }
};
}  // namespace

TEST(Resources, UnsafePathsReadAsMissing) {
  Store s;
  s.Put("ok/a.txt", "hello");
  EXPECT_EQ(Resources::LoadText("ok/a").value_or(""), "hello");
  // Two of these, ok/../ok/a and ./ok/a, lead to the file that does exist, so it is the form of
  // the path that is refused and not a missing file.
  for (const char* bad : {"/etc/passwd", "../x", "ok/../ok/a", "ok\\a", "ok/\x01a", "", "./ok/a"})
    EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
}

TEST(Prefab, NestedTemplatesOverridesAndNodeReferences) {
  Store s;
  s.Put("Prefab/Coin.json", R"({"name":"Coin","tag":"Coin","layer":"RayAndTrigger",
      "components":[{"type":"Spinner","speed":2}],"children":[{"name":"mesh"}]})");
  // Both children come from Coin. c1 changes its name and place and keeps speed 2. c2 puts 5 over
  // that speed, points at the mesh of its sibling, and uses "set" to reach into the nested
  // template and turn its own mesh off.
  s.Put("Prefab/Group.json", R"({"name":"Group","children":[
      {"prefab":"Prefab/Coin","name":"c1","position":[1,2,3]},
      {"prefab":"Prefab/Coin","name":"c2","components":[{"type":"Spinner","speed":5,"target":"../c1/mesh"}],
       "set":{"mesh":{"active":false}}}]})");
  World w;
  auto p = Resources::LoadPrefab("Prefab/Group");
  ASSERT_TRUE(p);
  auto* parent = w.CreateObject("parent");
  // Away from the origin, so that local and world positions differ: x is 1 in the child and 101 in
  // the world.
  parent->transform().SetLocalPosition({100, 0, 0});
  GameObject* g = p->Instantiate(&parent->transform());
  auto* c1 = g->transform().Find("c1");
  auto* c2 = g->transform().Find("c2");
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->localPosition(), Vec3(1, 2, 3));  // local placement kept under the parent
  EXPECT_EQ(c1->position(), Vec3(101, 2, 3));
  EXPECT_EQ(c1->gameObject().tag(), "Coin");
  EXPECT_EQ(c1->gameObject().layer(), Layers::RayAndTrigger);
  EXPECT_FLOAT_EQ(c1->gameObject().GetComponent<Spinner>()->speed, 2);
  auto* sp2 = c2->gameObject().GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(sp2->speed, 5);
  EXPECT_EQ(sp2->target.get(), &c1->Find("mesh")->gameObject());
  EXPECT_TRUE(sp2->awakeSawTarget);  // references resolve before Awake
  EXPECT_FALSE(c2->Find("mesh")->gameObject().activeSelf());
  // A second copy is independent.
  GameObject* g2 = p->Instantiate();
  // The path must be bound anew within each copy. Sharing the first copy's target would tie the
  // two together.
  EXPECT_NE(g2->transform().Find("c2")->gameObject().GetComponent<Spinner>()->target.get(), sp2->target.get());
}

TEST(Prefab, BadContentGivesOneClearLineAndNoCrash) {
  Store s;
  s.Put("Prefab/Broken.json", "{ not json");
  s.Put("Prefab/Unknown.json", R"({"name":"U","components":[{"type":"NoSuchThing"},{"type":"Spinner","speed":"fast"}]})");
  s.Put("Prefab/Loop.json", R"({"name":"L","children":[{"prefab":"Prefab/Loop"}]})");
  s.Put("Prefab/Shape.json", R"({"name":"S","children":{"a":1}})");
  World w;
  struct Case {
    const char* path;
    bool loads;
    const char* text;
  } cases[] = {
      {"Prefab/Broken", false, "malformed template Prefab/Broken"},
      {"Prefab/Missing", false, ""},
      {"Prefab/Loop", true, "includes itself"},
      // Skipped with its JSON path; the rest of the template still loads.
      {"Prefab/Shape", true, "template Prefab/Shape, at /children: expected a list of nodes, got {\"a\":1}"},
  };
  for (auto& c : cases) {
    // A new capture for each case, so that a message from an earlier one cannot satisfy this one.
    log::Capture cap;
    auto p = Resources::LoadPrefab(c.path);
    EXPECT_EQ(static_cast<bool>(p), c.loads) << c.path;
    // An empty text means that no message is looked for. The missing template is checked by its
    // null result alone.
    if (*c.text) {
      EXPECT_TRUE(cap.Contains(log::Level::Error, c.text)) << c.path;
    }
  }
  log::Capture cap;
  auto u = Resources::LoadPrefab("Prefab/Unknown");
  ASSERT_TRUE(u);
  GameObject* g = u->Instantiate();
  EXPECT_TRUE(cap.Contains(log::Level::Error, "unknown component type NoSuchThing"));
  EXPECT_TRUE(cap.Contains(log::Level::Warning, "\"speed\""));
  // "fast" is not a number, so the default stays, and the unknown component beside it did not stop
  // this one from being added.
  EXPECT_FLOAT_EQ(g->GetComponent<Spinner>()->speed, 1);
}

TEST(Prefab, WrongKindsAreNamedByJsonPathAndSkipped) {
  Store s;
  s.Put("Prefab/Base.json", R"({"name":"Base","children":[{"name":"b","children":[{"name":"leaf"}]}]})");
  // The places in the messages are JSON pointers, in which a slash inside a key is written ~1. The
  // key b/leaf under "set" is therefore reported as /set/b~1leaf.
  struct Case {
    const char* json;
    std::vector<const char*> lines;  // warnings or errors, in part
    const char* survivor;            // a node path that must still be there, or ""
  } cases[] = {
      {R"({"name":5,"children":[{"name":"k"}]})", {"at /name: expected a text, got 5; ignored"}, "k"},
      {R"({"name":"A","components":[{"speed":2},7,{"type":3}]})",
       {"at /components/0: expected a component", "at /components/1: expected", "at /components/2: expected"}, ""},
      {R"({"name":"A","components":5})", {"at /components: expected a list, got 5; components skipped"}, ""},
      {R"({"name":"A","children":[7,{"name":"k","tag":1,"active":"yes","layer":[1]}]})",
       {"at /children/0: expected a node (an object), got 7; child skipped", "at /children/1/tag: expected a text",
        "at /children/1/active: expected true or false", "at /children/1/layer: expected a layer name or number"},
       "k"},
      {R"({"prefab":"Prefab/Base","set":{"b":{"components":5,"children":[7],"name":5},"b/leaf":3}})",
       {"at /set/b/components: expected a list", "at /set/b/children/0: expected a node", "at /set/b/name: expected a text",
        "at /set/b~1leaf: expected an object of node keys, got 3; edit skipped"},
       "b/leaf"},
      {R"({"name":"A","set":[1]})", {"at /set: expected an object"}, ""},
      {R"({"name":"A","prefab":5})", {"at /prefab: expected a template path"}, ""},
      {R"({"name":"A","position":[1e6,0,0],"scale":[1,"x",1]})",
       {"at /position: expected [x, y, z] within 100000 units, got [1000000.0,0,0]", "at /scale: expected [x, y, z]"}, ""},
  };
  int n = 0;
  for (auto& c : cases) {
    // A new name for each case: Prefab/Case0, Prefab/Case1 and so on.
    std::string path = "Prefab/Case" + std::to_string(n++);
    s.Put(path + ".json", c.json);
    World w;
    log::Capture cap;
    auto p = Resources::LoadPrefab(path);
    ASSERT_TRUE(p) << c.json;
    // The capture spans both loading and building, so it does not matter which of the two steps
    // logs a message.
    GameObject* g = p->Instantiate();
    ASSERT_TRUE(g) << c.json;
    for (const char* line : c.lines) {
      bool seen = cap.Contains(log::Level::Warning, line) || cap.Contains(log::Level::Error, line);
      EXPECT_TRUE(seen) << c.json << "\n  wanted: " << line;
    }
    // Finding a node further on shows that the bad entry was skipped without taking its neighbours
    // along.
    if (*c.survivor) {
      EXPECT_TRUE(g->transform().Find(c.survivor)) << c.json;
    }
  }
}

TEST(Prefab, TemplatesPastTheLimitsAreRefusedNamingFileAndLimit) {
  // 300 open brackets against a limit of 256.
  std::string deep(300, '[');
  deep += std::string(300, ']');
  // The text around the padding is 21 characters before and 2 after, so the size is 4194304 + 23 =
  // 4194327, the number in the expected message. Changing the name or key here changes that
  // number.
  std::string big = R"({"name":"Big","pad":")" + std::string(Prefab::kMaxBytes, 'x') + "\"}";
  struct Case {
    std::string text, line;
  } cases[] = {
      {deep, "malformed template Prefab/Limit: arrays and objects nest deeper than 256"},
      {big, "template Prefab/Limit is 4194327 bytes, more than the limit of 4194304"},
      {"[1]", "malformed template Prefab/Limit: the root is not an object"},
  };
  for (auto& c : cases) {
    log::Capture cap;
    // The text is parsed twice. The first result is just tested, and the second is dereferenced
    // for FromJson, which is reached when the first parse succeeded. A refusal by either step
    // passes.
    EXPECT_FALSE(Prefab::ParseText(c.text, "Prefab/Limit") && Prefab::FromJson(*Prefab::ParseText(c.text, "Prefab/Limit"), "Prefab/Limit"));
    EXPECT_TRUE(cap.Contains(log::Level::Error, c.line)) << c.line;
  }
}

TEST(Random, SeededRangesRepeatAndExcludeTheTop) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 200; ++i) a.push_back(Random::Range(0, 3));
  // The same seed again must give the same 200 numbers.
  Random::InitState(42);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 200; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_EQ(v, a[i]);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[v];
  }
  // 200 draws over three values average about 67 each, so 40 leaves wide room. With the seed
  // fixed, the counts do not change from run to run.
  for (int n : seen) EXPECT_GT(n, 40);
  // An empty range gives its lower end.
  EXPECT_EQ(Random::Range(5, 5), 5);
}
