/*
 * Gives physics tests a world of their own, short ways to fill it, and a component that writes
 * down trigger reports. A test makes bodies and colliders, calls Step to advance the world, then
 * takes a Recorder's log and compares it with a Log.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Writes every trigger report it gets as "enter <other>" / "stay <other>".
class Recorder : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<std::string> log;
  // Optional; runs after the entry is in the log, so a callback already finds it there.
  std::function<void(eng::Collider&)> onEnter;
  void OnTriggerEnter(eng::Collider& other) override {
    log.push_back("enter " + other.gameObject().name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(eng::Collider& other) override { log.push_back("stay " + other.gameObject().name()); }
  // Hands over the log and leaves it empty, so the next call returns just what came in between.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// GoogleTest constructs the fixture anew for each test, so nothing in world carries over.
class PhysicsTest : public ::testing::Test {
 protected:
  eng::World world;

  // One frame of exactly one fixed step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }
  eng::GameObject* Make(const std::string& name, eng::Vec3 pos = eng::Vec3(0), eng::GameObject* parent = nullptr) {
    eng::GameObject* go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    // pos is relative to the parent: (0, -1, 0) under an unturned, unscaled object at height 4
    // stands at height 3.
    go->transform().SetLocalPosition(pos);
    return go;
  }
  eng::GameObject* TriggerBox(const std::string& name, eng::Vec3 pos, eng::Vec3 size) {
    eng::GameObject* go = Make(name, pos);
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
  }
  eng::GameObject* KinematicBody(const std::string& name, eng::Vec3 pos) {
    eng::GameObject* go = Make(name, pos);
    go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
    return go;
  }
  eng::SphereCollider* Sphere(eng::GameObject* go, float radius, bool trigger = false) {
    auto* s = go->AddComponent<eng::SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(trigger);
    return s;
  }
  eng::PhysicsSystem& physics() { return world.GetSystem<eng::PhysicsSystem>(); }
};

using Log = std::vector<std::string>;

}  // namespace physics_test
