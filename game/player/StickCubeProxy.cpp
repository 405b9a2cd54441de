/*
 * Places, scales, cuts and discards the paired pieces of one stick segment. Length changes go
 * through AddLength or RemoveHieght, which clamp the result, scale both pieces and tell the owning
 * stick when a segment has to be added or dropped. Dropping first hands the pieces to the pool
 * through Remove and then lets the stick destroy the segment, so nothing may run on it afterwards.
 */
#include "game/player/StickCubeProxy.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "game/app/ToolMgr.h"
#include "game/content/ObjectPool.h"
#include "game/player/RollerStickProxy.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

namespace {
void Throw(eng::GameObject* piece, float impulseX) {
  if (!piece) return;
  if (auto* rb = piece->GetComponent<eng::Rigidbody>()) {
    // A kinematic body ignores forces, so this has to come before the impulse.
    rb->SetIsKinematic(false);
    rb->AddForce(eng::Vec3(impulseX, 0, 0), eng::ForceMode::Impulse);
  }
}
}  // namespace

StickCubeProxy::StickCubeProxy(RollerStickProxy* stick, int _index, eng::GameObject* left, eng::GameObject* right)
    : index(_index), stickProxy(stick), stickCubeL(left), stickCubeR(right), maxLength(1) {
  SetPos();
}

void StickCubeProxy::SetPos() {
  const float step = stickProxy ? stickProxy->stickCubeModelScaleY : 1.8f;
  for (auto* piece : {stickCubeL.get(), stickCubeR.get()}) {
    if (!piece) continue;
    // With the fallback step of 1.8, index 2 hangs at -3.6.
    piece->transform().SetLocalPosition(eng::Vec3(0, -step * static_cast<float>(index), 0));
    piece->transform().SetLocalEulerAngles(eng::Vec3(0, 0, 0));
  }
}

void StickCubeProxy::SetLength(float value) {
  curLength = std::clamp(value, 0.0f, maxLength);
  for (auto* piece : {stickCubeL.get(), stickCubeR.get()})
    if (piece) piece->transform().SetLocalScale(eng::Vec3(1, curLength, 1));
}

void StickCubeProxy::AddLength(float value, bool canAdd, bool delay) {
  SetLength(curLength + value);
  // The clamp drops any excess: 0.98 plus 0.05 stops at 1, and the new segment starts at 0, not
  // 0.03.
  if (canAdd && value > 0 && curLength >= maxLength) {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound("grow");
    stickProxy->AddStickCube(0);
  } else if (value < 0 && curLength <= 0) {
    Remove(delay);
    stickProxy->RemoveLastStickCube();  // destroys this segment
  }
}

void StickCubeProxy::RemoveHieght(float value, bool delay) {
  curLength -= value;
  if (curLength <= 0) {
    Remove(delay);
    stickProxy->RemoveLastStickCube();  // destroys this segment
    return;
  }
  // Cutting 0.3 from 0.8 throws off pieces 0.3 long and leaves 0.5. An exhausted segment makes no
  // such copies, as its own pieces go.
  AddOffsetCube(value);
  SetLength(curLength);
}

void StickCubeProxy::Remove(bool delay) {
  ObjectPool* pool = ObjectPool::Instance();
  if (delay) {
    // One draw serves both sides, so the pieces part with equal and opposite impulses.
    const float a = static_cast<float>(ToolMgr::RangeWithMax(5, 9));
    Throw(stickCubeL.get(), -a);
    Throw(stickCubeR.get(), a);
  }
  if (!pool) return;
  if (auto* l = stickCubeL.get()) pool->Reclaim(l, delay);
  if (auto* r = stickCubeR.get()) pool->Reclaim(r, delay);
}

void StickCubeProxy::AddOffsetCube(float length) {
  ObjectPool* pool = ObjectPool::Instance();
  if (!pool || !stickProxy) return;
  const eng::GameObject* sides[2] = {stickCubeL.get(), stickCubeR.get()};
  for (int side = 0; side < 2; ++side) {
    const eng::GameObject* from = sides[side];
    if (!from) continue;
    eng::GameObject* chunk = pool->GetObj(stickProxy->PiecePath());
    if (!chunk) return;
    chunk->transform().SetPosition(from->transform().position());
    chunk->transform().SetRotation(from->transform().rotation());
    chunk->transform().SetLocalScale(eng::Vec3(1, length, 1));
    stickProxy->TintPiece(chunk);
    // A body takes impulses only while it takes part, so it is shown first.
    chunk->SetActive(true);
    const float d = static_cast<float>(ToolMgr::RangeWithMax(5, 9));
    Throw(chunk, side == 0 ? -d : d);
    pool->WaitRecliam(chunk);
  }
}

}  // namespace tovrin
