/*
 * Owns the scene's objects and the systems, and drives both through a frame. Objects hang from
 * roots_ or from their parent's child list, and activation goes down that tree, running Awake and
 * OnEnable and queueing Start. Behaviours sit in per-phase lists that Frame runs through between
 * the system hooks. Destroying an object runs the callbacks of its subtree first and frees the
 * memory after. Callbacks may create, disable or free objects, so the lifecycle code works from
 * indexes, copies and Refs that show when their subject is gone.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
World* g_current = nullptr;
// Objects freed so far by any world: while it stands still, an address taken
// from a child list still names a live object.
uint64_t g_freedObjects = 0;
// The children being activated, by address: each Activate pushes its node's
// children above what its callers pushed and pops them when done.
std::vector<GameObject*> g_activating;
}  // namespace

// A new world becomes current and remembers the one before it, which the destructor puts back.
World::World() : previous_(g_current) { g_current = this; }

World::~World() {
  SceneChanges::NoteStructure();
  SceneChanges::NoteWatchedEverywhere();
  // Objects go first: their components may still talk to the systems.
  for (auto& r : roots_) NotifyDestroy(*r);
  roots_.clear();
  systemOrder_.clear();
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }
World& World::Get() {
  if (!g_current) {
    log::Error("no world is loaded");
    std::abort();
  }
  return *g_current;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> go(new GameObject(*this, std::move(name)));
  GameObject* raw = go.get();
  // The object is linked in before RefreshActivation, which reads the parent's state: under an
  // inactive parent it stays inactive and gets no Awake yet.
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(std::move(go));
  } else {
    roots_.push_back(std::move(go));
  }
  raw->transform_.NoteStructureChange();
  RefreshActivation(*raw);
  return raw;
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (!r->IsDestroyRequested()) out.push_back(r.get());
  return out;
}

// Depth first, parent before children. An object waiting for destruction hides its whole subtree,
// and the child count is read again at each step because f may change it.
static void Walk(GameObject& g, const std::function<void(GameObject&)>& f) {
  if (g.IsDestroyRequested()) return;
  f(g);
  for (int i = 0; i < g.transform().childCount(); ++i) Walk(g.transform().GetChild(i)->gameObject(), f);
}

// roots_ is walked directly, so f must not add or remove root objects.
void World::ForEachObject(const std::function<void(GameObject&)>& f) const {
  for (auto& r : roots_) Walk(*r, f);
}

GameObject* World::Find(const std::string& name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (!found && g.activeInHierarchy() && g.name() == name) found = &g;
  });
  return found;
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (go) go->dontDestroyOnLoad_ = true;  // honoured for roots
}

void World::UnloadScene() {
  // Roots() returns a copy, so DestroyImmediate can erase from roots_ while this loop runs.
  for (auto* r : Roots())
    if (!r->dontDestroyOnLoad_) DestroyImmediate(r);
}

// ---- activation and lifecycle ----

void World::RefreshActivation(GameObject& go) {
  Transform* p = go.transform_.parent_;
  Activate(go, p ? p->owner_->activeInHierarchy_ : true);
}

// Works out go's effective state and passes it down. An unchanged state ends the recursion, so a
// child that is itself switched off keeps its subtree untouched when the parent comes on.
void World::Activate(GameObject& go, bool parentActive) {
  bool now = parentActive && go.activeSelf_;
  if (now == go.activeInHierarchy_) return;
  go.activeInHierarchy_ = now;
  go.transform_.NoteStructureChange();
  Ref<GameObject> self(&go);
  const uint64_t freedBefore = g_freedObjects;
  if (now) {
    // Components added by an Awake run their own lifecycle when attached.
    size_t n = go.components_.size();
    for (size_t i = 0; i < n && i < go.components_.size(); ++i) {
      if (!self || !go.activeInHierarchy_) return;
      Component* c = go.components_[i].get();
      if (c->IsDestroyRequested()) continue;
      if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here does not run a second time.
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have switched go off or freed it, and OnEnable must not follow then.
      if (!self || !go.activeInHierarchy_) return;
      if (auto* b = ComponentCast<Behaviour>(c); b && b->enabled_) ApplyLiveEnabled(*b, true);
      if (!self) return;  // before the loop reads go's components again
    }
  } else {
    for (size_t i = 0; i < go.components_.size(); ++i)
      if (auto* b = ComponentCast<Behaviour>(go.components_[i].get())) ApplyLiveEnabled(*b, false);
  }
  if (g_freedObjects != freedBefore && !self) return;
  auto& children = go.transform_.children_;
  if (children.empty()) return;
  // The children as they are now: a callback below may move or destroy any
  // of them (or go). Until something is freed their addresses hold; after
  // that only a child still listed under a living go is visited.
  struct Scratch {
    size_t base = g_activating.size();
    ~Scratch() { g_activating.resize(base); }
  } scratch;
  for (auto& c : children) g_activating.push_back(c.get());
  const size_t end = g_activating.size();
  const uint64_t freed = g_freedObjects;
  // Read by index because nested calls push onto the same vector and may reallocate it. With base
  // 3 and two children this visits slots 3 and 4, while a nested call uses slot 5 and up.
  for (size_t i = scratch.base; i < end; ++i) {
    GameObject* k = g_activating[i];
    if (g_freedObjects != freed) {
      if (!self) return;
      if (std::none_of(go.transform_.children_.begin(), go.transform_.children_.end(),
                       [k](const std::unique_ptr<GameObject>& c) { return c.get() == k; }))
        continue;
    }
    // A child that a callback moved elsewhere is skipped, and go's state is read afresh because a
    // callback may have flipped it.
    if (k->transform_.parent_ == &go.transform_) Activate(*k, go.activeInHierarchy_);
  }
}

void World::ApplyLiveEnabled(Behaviour& b, bool live) {
  if (b.liveEnabled_ == live) return;
  // Flipped before the callback, so a nested call with the same state returns at once and OnEnable
  // and OnDisable alternate.
  b.liveEnabled_ = live;
  b.owner_->transform_.NoteStructureChange();
  if (live) {
    // Switching off and on before Start queues b twice; RunPendingStarts skips the second entry
    // because started_ is set by then.
    if (!b.started_) pendingStart_.emplace_back(&b);
    b.OnEnable();
  } else {
    b.OnDisable();
  }
}

// The phase lists take the behaviour in any case. With runLifecycle false or an inactive owner,
// Awake and OnEnable are left to a later activation.
void World::OnComponentAttached(Component& c, bool runLifecycle) {
  c.owner_->transform_.NoteStructureChange();
  if (auto* b = ComponentCast<Behaviour>(&c)) RegisterBehaviour(*b);
  GameObject& go = *c.owner_;
  if (!runLifecycle || !go.activeInHierarchy_) return;
  Ref<Component> ref(&c);
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (!ref) return;
  if (auto* b = ComponentCast<Behaviour>(&c); b && b->enabled_ && go.activeInHierarchy_) ApplyLiveEnabled(*b, true);
}

// enabled_ keeps the switch even on an inactive object, where Activate reads it later; OnEnable
// runs only when the object is active too.
void World::SetBehaviourEnabled(Behaviour& b, bool v) {
  b.enabled_ = v;
  GameObject& go = *b.owner_;
  if (v && go.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  ApplyLiveEnabled(b, v && go.activeInHierarchy_);
}

// Bit p of framePhases() puts b in list p: a mask of 6 means Update and LateUpdate but not
// FixedUpdate. phaseSlot_ remembers the position so that removal needs no search.
void World::RegisterBehaviour(Behaviour& b) {
  const unsigned phases = b.framePhases();
  for (int p = 0; p < kFramePhaseCount; ++p) {
    if (!(phases & (1u << p))) continue;
    b.phaseSlot_[p] = static_cast<int>(behaviours_[p].size());
    behaviours_[p].push_back(&b);
  }
}

// The slot is set to null and not erased, which keeps the indexes of a running ForEachBehaviour
// and of the other behaviours valid. The -1 makes a second call harmless.
void World::UnregisterBehaviour(Behaviour& b) {
  for (int p = 0; p < kFramePhaseCount; ++p) {
    int& slot = b.phaseSlot_[p];
    auto& list = behaviours_[p];
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == &b) {
      list[slot] = nullptr;
      ++behaviourHoles_[p];
    }
    slot = -1;
  }
}

// The queue is moved out first because Start may enable more behaviours; those form the next
// batch, until none is left. One disabled before its turn is dropped here and queued again when it
// is next enabled.
void World::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : batch) {
      Behaviour* b = r.get();
      if (!b || b->started_ || !b->liveEnabled_ || b->IsDestroyRequested()) continue;
      b->started_ = true;
      b->Start();
    }
  }
}

template <class F>
void World::ForEachBehaviour(int phase, F&& f) {
  auto& list = behaviours_[phase];
  // The count is fixed here, so behaviours registered during the phase wait for its next run.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && b->liveEnabled_ && b->started_ && !b->IsDestroyRequested()) f(*b);
  }
}

// ---- destruction ----

void World::NoteChangeAt(Object* obj) {
  const GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->owner_;
  if (go) {
    go->transform_.NoteStructureChange();
  } else {
    SceneChanges::NoteStructure();
    SceneChanges::NoteWatchedEverywhere();
  }
}

// The flag takes obj out of object walks and frame phases at once; its callbacks and release wait
// for FlushDestroyed. A repeated request does nothing.
void World::Destroy(Object* obj) {
  if (!obj || obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  NoteChangeAt(obj);
  // Held as a Ref, so an object freed before the flush is passed over there.
  pendingDestroyRefs_.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
  if (!obj) return;
  obj->destroyRequested_ = true;
  NoteChangeAt(obj);
  DestroyNow(obj);
}

// Runs OnDisable and OnDestroy through the subtree, parent before children, and frees nothing
// itself. A component that never had Awake gets no OnDestroy, and clearing awoken_ first keeps it
// to one call.
void World::NotifyDestroy(GameObject& go) {
  go.destroyRequested_ = true;
  go.transform_.NoteStructureChange();
  Ref<GameObject> self(&go);
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (auto* b = ComponentCast<Behaviour>(c)) {
      ApplyLiveEnabled(*b, false);
      UnregisterBehaviour(*b);
    }
    if (c->awoken_) {
      c->awoken_ = false;
      c->OnDestroy();
    }
    if (!self) return;
  }
  go.activeInHierarchy_ = false;
  for (size_t i = 0; i < go.transform_.children_.size(); ++i) NotifyDestroy(*go.transform_.children_[i]);
}

void World::DestroyObjectNow(GameObject* go) {
  Ref<GameObject> ref(go);
  NotifyDestroy(*go);
  if (!ref) return;
  // Looked up after the callbacks, since one of them may have moved go to another parent.
  auto& list = go->transform_.parent_ ? go->transform_.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == go) {
      // Taken out of the list before deletion, so destructors run with the list already consistent
      // and g_freedObjects already raised.
      std::unique_ptr<GameObject> dead = std::move(*it);
      list.erase(it);
      ++g_freedObjects;
      return;  // dead is deleted here, with its subtree
    }
}

void World::DestroyNow(Object* obj) {
  NoteChangeAt(obj);
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObjectNow(go);
    return;
  }
  auto* c = dynamic_cast<Component*>(obj);
  if (!c || !c->owner_) return;
  Ref<Component> ref(c);
  if (auto* b = ComponentCast<Behaviour>(c)) {
    ApplyLiveEnabled(*b, false);
    UnregisterBehaviour(*b);
  }
  if (ref && c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (!ref) return;
  auto& comps = c->owner_->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      std::unique_ptr<Component> dead = std::move(*it);
      comps.erase(it);
      return;
    }
}

void World::FlushDestroyed() {
  // An OnDestroy may request further destruction, so batches are taken until the queue stays
  // empty.
  while (!pendingDestroyRefs_.empty()) {
    auto batch = std::move(pendingDestroyRefs_);
    pendingDestroyRefs_.clear();
    for (auto& r : batch)
      if (Object* o = r.get()) DestroyNow(o);
  }
  for (int p = 0; p < kFramePhaseCount; ++p) {
    auto& list = behaviours_[p];
    // Packing waits for more than 64 holes that also fill over half the list: 200 slots with 100
    // holes stay, with 101 they shrink to 99. No phase is iterating at this point of the frame.
    if (behaviourHoles_[p] <= 64 || behaviourHoles_[p] * 2 <= static_cast<int>(list.size())) continue;
    std::vector<Behaviour*> packed;
    packed.reserve(list.size() - behaviourHoles_[p]);
    for (auto* b : list)
      if (b) {
        b->phaseSlot_[p] = static_cast<int>(packed.size());
        packed.push_back(b);
      }
    list = std::move(packed);
    behaviourHoles_[p] = 0;
  }
}

void World::SortSystems() {
  // Stable, so systems of equal order keep the order in which they were created.
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](System* a, System* b) { return a->order < b->order; });
}

// ---- the frame ----

const std::vector<System*>& World::SystemsNow() {
  systemsNow_.assign(systemOrder_.begin(), systemOrder_.end());
  return systemsNow_;
}

void World::Frame(float unscaledDt) {
  World* prev = g_current;
  g_current = this;
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDt;
  // Long hitches are not replayed as game time.
  float scaled = std::min(unscaledDt, 1.0f / 3.0f) * timeScale_;
  deltaTime_ = scaled;
  // Real time takes the whole step: a 0.5 s hitch at scale 1 adds 0.5 here but only about 0.333 to
  // time_.
  unscaledTime_ += unscaledDt;
  time_ += scaled;

  RunPendingStarts();
  fixedAccum_ += scaled;
  // A scaled step of 0.05 from an empty accumulator runs two fixed steps of 0.02 and carries 0.01
  // over. The small tolerance keeps rounding from putting off a step that is due.
  while (fixedAccum_ + 1e-7 >= fixedDeltaTime_) {
    fixedAccum_ -= fixedDeltaTime_;
    inFixed_ = true;
    ForEachBehaviour(0, [](Behaviour& b) { b.FixedUpdate(); });
    const auto& systems = SystemsNow();
    for (auto* s : systems) s->AfterFixedUpdate(fixedDeltaTime_);
    inFixed_ = false;
    RunPendingStarts();
  }
  {
    const auto& systems = SystemsNow();
    for (auto* s : systems) s->BeforeUpdate(deltaTime_);
  }
  // Fixed steps and BeforeUpdate may have enabled new behaviours; starting them here lets them
  // join this frame's Update.
  RunPendingStarts();
  ForEachBehaviour(1, [](Behaviour& b) { b.Update(); });
  {
    const auto& systems = SystemsNow();
    for (auto* s : systems) s->AfterUpdate(deltaTime_);
    for (auto* s : systems) s->AfterRoutines(deltaTime_);
  }
  ForEachBehaviour(2, [](Behaviour& b) { b.LateUpdate(); });
  FlushDestroyed();
  {
    const auto& systems = SystemsNow();
    for (auto* s : systems) s->EndOfFrame();
  }
  for (auto& h : endHooks_) h();
  // With no world current before, this one stays current.
  g_current = prev ? prev : this;
}

// ---- static time accessors ----

float Time::deltaTime() { return World::Current() ? World::Current()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return World::Current() ? World::Current()->unscaledDeltaTime() : 0.0f; }
double Time::time() { return World::Current() ? World::Current()->time() : 0.0; }
double Time::unscaledTime() { return World::Current() ? World::Current()->unscaledTime() : 0.0; }
// Without a world, the step and the scale fall back to the values a new World starts with.
float Time::fixedDeltaTime() { return World::Current() ? World::Current()->fixedDeltaTime() : 0.02f; }
float Time::timeScale() { return World::Current() ? World::Current()->timeScale() : 1.0f; }
void Time::SetTimeScale(float s) {
  if (World::Current()) World::Current()->SetTimeScale(s);
}
int Time::frameCount() { return World::Current() ? World::Current()->frameCount() : 0; }
bool Time::inFixedTimeStep() { return World::Current() && World::Current()->inFixedStep(); }

}  // namespace eng
