#pragma once
// Multi-frame work as C++20 coroutines. A routine runs on a RoutineRunner;
// starting it runs it at once up to its first wait.
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace eng {

class RoutineRunner;

struct WaitFrame {};
struct WaitSeconds {  // game time
  float seconds;
};
struct WaitRealtime {  // unscaled time
  float seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, GameTime, RealTime, Until, Child };
    Wait wait = Wait::None;
    int waitFrame = 0;
    double until = 0;
    std::function<bool()> condition;
    RoutineHandle child;
    RoutineRunner* runner = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitFrame);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealtime w);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(Routine&& r);  // starts it here and waits for its end
    std::suspend_always await_transform(RoutineHandle h);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Identity of the coroutine frame; stable while it runs.
  const void* address() const { return h_ ? h_.address() : nullptr; }

 private:
  friend class RoutineRunner;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// Owns and resumes routines. Disabling or destroying it ends them all.
class RoutineRunner : public Behaviour {
  ENG_COMPONENT(RoutineRunner)
 public:
  ~RoutineRunner() override;
  RoutineHandle StartRoutine(Routine r, std::string name = {});
  void StopRoutine(RoutineHandle h);
  void StopRoutine(const void* routineAddress);
  void StopRoutinesNamed(const std::string& name);
  void StopAll();
  bool IsRunning(RoutineHandle h) const;
  int RunningCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Resumes every routine whose wait is over (once a frame).
  void Tick();

 private:
  struct Entry {
    uint64_t id;
    std::string name;
    Routine routine;
    bool stopped = false;
    bool running = false;
  };
  bool Ready(const Entry& e) const;
  void Resume(Entry& e);
  void Sweep();
  std::deque<std::unique_ptr<Entry>> entries_;
  int depth_ = 0;
  std::vector<uint64_t> tickIds_;  // Tick's list, kept to save an allocation a frame
};

// Drives every enabled runner once a frame, after the per-frame updates.
class RoutineSystem : public System {
 public:
  void AfterUpdate(float dt) override;
  void Add(RoutineRunner* r);
  void Remove(RoutineRunner* r);

 private:
  std::vector<Ref<RoutineRunner>> runners_;
  std::vector<Ref<RoutineRunner>> pass_;  // AfterUpdate's copy, kept to save an allocation a frame
};

}  // namespace eng
