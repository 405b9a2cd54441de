#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

// A subsystem the frame loop drives (physics, tweens, routines ...).
class System {
 public:
  virtual ~System() = default;
  virtual void AfterFixedUpdate(float dt) {}  // physics step and contacts
  virtual void BeforeUpdate(float dt) {}      // pointer events, before the per-frame updates
  virtual void AfterUpdate(float dt) {}       // routines
  virtual void AfterRoutines(float dt) {}     // tweens
  virtual void EndOfFrame() {}
  int order = 0;  // lower runs first within a phase
};

// The loaded scene and its frame loop. One world is current at a time; the
// game's statics (Time, Find...) read the current one.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  static World& Get();  // current world; aborts when there is none

  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Deferred to the end of the frame.
  void Destroy(Object* obj);
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(GameObject* go);
  // Destroys every root that is not marked to survive a scene load.
  void UnloadScene();

  std::vector<GameObject*> Roots() const;
  // First active object with that name (roots first, then depth first).
  GameObject* Find(const std::string& name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& g) {
      if (found || (!includeInactive && !g.activeInHierarchy())) return;
      found = g.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& g) {
      if (!includeInactive && !g.activeInHierarchy()) return;
      for (auto* c : g.GetComponents<T>()) out.push_back(c);
    });
    return out;
  }
  void ForEachObject(const std::function<void(GameObject&)>& f) const;

  // One frame of `unscaledDt` seconds: fixed steps due, UI pointer events,
  // Update, routines, tweens, LateUpdate, end-of-frame destruction.
  void Frame(float unscaledDt);

  template <class T>
  T& GetSystem() {
    auto it = systems_.find(typeid(T));
    if (it == systems_.end()) {
      auto s = std::make_unique<T>();
      T* raw = s.get();
      systems_.emplace(typeid(T), std::move(s));
      systemOrder_.push_back(raw);
      SortSystems();
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  template <class T>
  T* FindSystem() {
    auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Called at the end of every frame, after destruction (prefs commit ...).
  void AddEndOfFrameHook(std::function<void()> f) { endHooks_.push_back(std::move(f)); }

  // Time state.
  float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixed_; }

  // Internal: lifecycle bookkeeping used by GameObject and Behaviour.
  void RefreshActivation(GameObject& go);
  void OnComponentAttached(Component& c, bool runLifecycle);
  void SetBehaviourEnabled(Behaviour& b, bool v);

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  void RegisterBehaviour(Behaviour& b);
  void UnregisterBehaviour(Behaviour& b);
  void Activate(GameObject& go, bool parentActive);
  void ApplyLiveEnabled(Behaviour& b, bool live);
  void RunPendingStarts();
  void FlushDestroyed();
  void DestroyNow(Object* obj);
  // SceneChanges for a change at obj (an object or a component).
  static void NoteChangeAt(Object* obj);
  void DestroyObjectNow(GameObject* go);
  void NotifyDestroy(GameObject& go);
  void SortSystems();
  template <class F>
  void ForEachBehaviour(int phase, F&& f);

  std::vector<std::unique_ptr<GameObject>> roots_;
  // Per frame phase (FixedUpdate, Update, LateUpdate), the behaviours whose
  // class has code for it, in creation order; nullptr for removed slots.
  std::vector<Behaviour*> behaviours_[kFramePhaseCount];
  int behaviourHoles_[kFramePhaseCount] = {0, 0, 0};
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Object*> pendingDestroy_;
  std::vector<Ref<Object>> pendingDestroyRefs_;
  std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
  std::vector<System*> systemOrder_;
  // The systems as a frame phase began (a system added during the phase
  // waits for the next one), kept to save an allocation per phase.
  std::vector<System*> systemsNow_;
  const std::vector<System*>& SystemsNow();
  std::vector<std::function<void()>> endHooks_;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0, fixedAccum_ = 0;
  int frameCount_ = 0;
  bool inFixed_ = false;
  World* previous_ = nullptr;
};

}  // namespace eng
