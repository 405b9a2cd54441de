/*
 * Runs coroutines on behalf of a component. A co_await records in the promise what the routine
 * waits for and suspends it; AfterUpdate ticks the registered runners, and Tick resumes the
 * routines whose wait is met. Routine code may start or stop others while it runs, so a stop only
 * marks the entry, and erasing is left to a later Sweep while depth_ shows a routine on the stack.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
// Starts at 1 because id 0 is the empty handle.
uint64_t g_nextRoutineId = 1;
}

// Returning normally lets the coroutine go on to its final suspend, so a routine that throws
// counts as done and whoever awaits it carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    log::Error("routine failed");
  }
}

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
  wait = Wait::Frame;
  waitFrame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::GameTime;
  // Kept besides the time so that even a wait of 0 seconds lasts until a later frame: set in frame
  // 10, it is ready in frame 11 at the earliest.
  waitFrame = Time::frameCount();
  until = Time::time() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealtime w) {
  wait = Wait::RealTime;
  waitFrame = Time::frameCount();
  until = Time::unscaledTime() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  condition = std::move(w.condition);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
  wait = Wait::Child;
  // The child runs to its first wait inside this call. It stands after its parent in the list, so
  // when it ends during a tick the parent goes on in the next one. Without a runner the empty
  // handle matches no entry, and the wait is met at once.
  child = runner ? runner->StartRoutine(std::move(r)) : RoutineHandle{};
  return {};
}
std::suspend_always Routine::promise_type::await_transform(RoutineHandle h) {
  wait = Wait::Child;
  child = h;
  return {};
}

RoutineRunner::~RoutineRunner() = default;

RoutineHandle RoutineRunner::StartRoutine(Routine r, std::string name) {
  if (!r.valid()) return {};
  auto e = std::make_unique<Entry>();
  e->id = g_nextRoutineId++;
  e->name = std::move(name);
  e->routine = std::move(r);
  // Must be set before the first Resume, since the body may await a child routine straight away
  // and needs the runner to start it.
  e->routine.h_.promise().runner = this;
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  // Taken before Resume because Sweep may free the entry: a routine without waits is finished and
  // erased by the time its handle is returned.
  RoutineHandle h{raw->id};
  Ref<RoutineRunner> self(this);
  Resume(*raw);
  if (self && depth_ == 0) Sweep();
  return h;
}

void RoutineRunner::Resume(Entry& e) {
  if (e.stopped || e.routine.done()) return;
  e.running = true;
  ++depth_;
  e.routine.h_.promise().wait = Routine::promise_type::Wait::None;
  e.routine.h_.resume();
  --depth_;
  e.running = false;
}

bool RoutineRunner::Ready(const Entry& e) const {
  using W = Routine::promise_type::Wait;
  auto& p = e.routine.h_.promise();
  switch (p.wait) {
    case W::None: return true;
    case W::Frame: return Time::frameCount() > p.waitFrame;
    case W::GameTime: return Time::frameCount() > p.waitFrame && Time::time() >= p.until;
    case W::RealTime: return Time::frameCount() > p.waitFrame && Time::unscaledTime() >= p.until;
    case W::Until: return !p.condition || p.condition();
    case W::Child: return !IsRunning(p.child);
  }
  return true;
}

void RoutineRunner::Tick() {
  if (entries_.empty()) return;
  Ref<RoutineRunner> self(this);
  // A tick inside a routine this one resumes finds the kept list taken and makes its own.
  std::vector<uint64_t> ids = std::move(tickIds_);
  ids.clear();
  for (auto& e : entries_) ids.push_back(e->id);
  for (uint64_t id : ids) {
    if (!self || !isActiveAndEnabled()) return;
    // Looked up again by id each time, as a routine resumed earlier in this pass may have changed
    // entries_. Routines started during the pass are not in ids and get their first check in a
    // later tick.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e->id == id; });
    if (it == entries_.end()) continue;
    Entry& e = **it;
    if (e.stopped || e.routine.done() || e.running) continue;
    if (Ready(e)) Resume(e);
  }
  if (!self) return;
  Sweep();
  tickIds_ = std::move(ids);
}

void RoutineRunner::Sweep() {
  // A running entry stays even when stopped, since erasing it would destroy a coroutine frame that
  // is still executing. Only the owning pointers shift, so an Entry reference held by Resume stays
  // valid.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](auto& e) { return !e->running && (e->stopped || e->routine.done()); }),
                 entries_.end());
}

// A routine that stops itself runs on to its next wait and is not resumed after it. Children it
// started are separate entries and keep running.
void RoutineRunner::StopRoutine(RoutineHandle h) {
  for (auto& e : entries_)
    if (e->id == h.id) e->stopped = true;
  if (depth_ == 0) Sweep();
}

void RoutineRunner::StopRoutine(const void* address) {
  if (!address) return;
  for (auto& e : entries_)
    if (e->routine.address() == address) e->stopped = true;
  if (depth_ == 0) Sweep();
}

void RoutineRunner::StopRoutinesNamed(const std::string& name) {
  for (auto& e : entries_)
    if (!name.empty() && e->name == name) e->stopped = true;
  if (depth_ == 0) Sweep();
}

void RoutineRunner::StopAll() {
  for (auto& e : entries_) e->stopped = true;
  if (depth_ == 0) Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
  for (auto& e : entries_)
    if (e->id == h.id) return !e->stopped && !e->routine.done();
  return false;
}

int RoutineRunner::RunningCount() const {
  int n = 0;
  for (auto& e : entries_) n += !e->stopped && !e->routine.done();
  return n;
}

void RoutineRunner::OnEnable() { gameObject().world().GetSystem<RoutineSystem>().Add(this); }
void RoutineRunner::OnDisable() {
  StopAll();
  gameObject().world().GetSystem<RoutineSystem>().Remove(this);
}
void RoutineRunner::OnDestroy() { StopAll(); }

void RoutineSystem::Add(RoutineRunner* r) {
  for (auto& x : runners_)
    if (x.get() == r) return;
  runners_.emplace_back(r);
}
void RoutineSystem::Remove(RoutineRunner* r) {
  std::erase_if(runners_, [&](auto& x) { return !x || x.get() == r; });
}
void RoutineSystem::AfterUpdate(float) {
  // The list of the last pass is written over: mostly the same runners.
  std::vector<Ref<RoutineRunner>> list = std::move(pass_);
  // Works on a copy because a Tick can enable or disable runners, which changes runners_. A runner
  // disabled during the pass is still in the copy, but the check below skips it.
  list.assign(runners_.begin(), runners_.end());
  for (auto& r : list)
    if (r && r->isActiveAndEnabled()) r->Tick();
  std::erase_if(runners_, [](auto& x) { return !x; });
  pass_ = std::move(list);
}

}  // namespace eng
