/*
 * Reuses objects in two separate ways. GetObj takes a copy out of a free list and Reclaim files it
 * back under its name, while GetObjAuto keeps its copies listed for good and treats an inactive
 * one as free. Timed entries are hidden by Update, and parked ones join the free lists at
 * TotalReset. Prefabs, sprites and materials are cached by path, misses included.
 */
#include "game/content/ObjectPool.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "game/app/Send.h"

#include "engine/physics/Rigidbody.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(ObjectPool);

eng::GameObject* ObjectInfo::Get() {
  ObjectPool* pool = ObjectPool::Instance();
  if (!pool) return nullptr;
  eng::GameObject* go = nullptr;
  // Entries whose object no longer exists are dropped on the way to the first live one.
  while (!canUseList.empty() && !go) {
    go = canUseList.front().get();
    canUseList.pop_front();
  }
  if (!go) {
    PrefabPtr prefab = pool->GetPrefab(path);
    if (!prefab) return nullptr;
    go = prefab->Instantiate(pool->PoolRoot());
  }
  // ObjectPool::Reclaim finds the free list by object name, so a copy renamed by its user would be
  // filed under another path. The active flag is left alone here: a copy switched off on its
  // return must be switched on by the caller.
  go->SetName(path);
  return go;
}

void ObjectInfo::Reclaim(eng::GameObject* go, bool active) {
  ObjectPool* pool = ObjectPool::Instance();
  if (!go || !pool) return;
  go->transform().SetParent(pool->PoolRoot(), true);
  go->SetActive(active);
  eng::Ref<eng::GameObject> ref(go);
  // Without the search, an object returned twice would be listed twice and handed to two users at
  // once.
  if (std::find(canUseList.begin(), canUseList.end(), ref) == canUseList.end()) canUseList.push_back(ref);
}

void ObjectPool::Awake() {
  CheckDuplicate();
  if (Instance() != this) return;
  Send::RegisterMsg(SendType::TotalReset, this, &ObjectPool::TotalReset);
}

void ObjectPool::OnDestroy() { Send::UnregisterMsg(SendType::TotalReset, this, &ObjectPool::TotalReset); }

PrefabPtr ObjectPool::GetPrefab(const std::string& path) {
  auto it = prefabDic.find(path);
  if (it != prefabDic.end()) return it->second;
  PrefabPtr p = LocalAssetMgr::Instance().Load_Prefab(path);
  prefabDic[path] = p;  // a miss is remembered too
  return p;
}

eng::GameObject* ObjectPool::GetObj(const std::string& objName) {
  auto it = objectDic.find(objName);
  if (it == objectDic.end()) {
    it = objectDic.emplace(objName, ObjectInfo{}).first;
    it->second.path = objName;
  }
  return it->second.Get();
}

// The caller must activate the copy it gets; while it stays inactive, the next call for the same
// path hands out the same one.
eng::GameObject* ObjectPool::GetObjAuto(const std::string& path) {
  auto& list = autoDic[path];
  for (auto& r : list) {
    eng::GameObject* go = r.get();
    if (go && !go->activeSelf()) {
      // Stops a reused body from carrying on with the motion of its last use.
      if (auto* rb = go->GetComponent<eng::Rigidbody>()) rb->SetVelocity(eng::Vec3(0));
      return go;
    }
  }
  PrefabPtr prefab = GetPrefab(path);
  if (!prefab) return nullptr;
  eng::GameObject* go = prefab->Instantiate(PoolRoot());
  go->SetActive(false);
  list.emplace_back(go);
  return go;
}

void ObjectPool::Reclaim(eng::GameObject* go, bool active) {
  if (!go) return;
  // An active return skips the free list: the object stays as it is under the pool root until
  // TotalReset.
  if (active) {
    WaitRecliam(go);
    return;
  }
  auto it = objectDic.find(go->name());
  if (it == objectDic.end()) {
    it = objectDic.emplace(go->name(), ObjectInfo{}).first;
    it->second.path = go->name();
  }
  it->second.Reclaim(go, false);
}

void ObjectPool::WaitRecliam(eng::GameObject* go) {
  if (!go) return;
  go->transform().SetParent(PoolRoot(), true);
  waitRecliamList.emplace_back(go);
}

// Never returns null: a failed load gives an empty list, which is cached. The pointer stays good
// while other paths are added, because std::map does not move its nodes.
std::vector<nlohmann::json>* ObjectPool::GetMaterial(const std::string& path) {
  auto it = materialDic.find(path);
  if (it == materialDic.end()) {
    std::vector<nlohmann::json> list;
    if (auto m = LocalAssetMgr::Instance().Load_Material(path)) {
      (*m)["name"] = path;
      list.push_back(*m);
    }
    it = materialDic.emplace(path, std::move(list)).first;
  }
  return &it->second;
}

SpritePtr ObjectPool::GetSprite(const std::string& pack, const std::string& name) {
  std::string key = pack + "/" + name;
  auto it = spriteDic.find(key);
  if (it != spriteDic.end()) return it->second;
  SpritePtr s = LocalAssetMgr::Instance().Load_UISprite(pack, name);
  spriteDic[key] = s;
  return s;
}

void ObjectPool::AddDelay(eng::GameObject* go, float time) { delayList.push_back({eng::Ref<eng::GameObject>(go), time}); }

// Matches by address, so the pointer must refer to an element of delayList as it is now; adding or
// erasing entries can move the elements.
void ObjectPool::RemoveDelay(const DelayRecliam* delay) {
  for (auto it = delayList.begin(); it != delayList.end(); ++it)
    if (&*it == delay) {
      delayList.erase(it);
      return;
    }
}

void ObjectPool::Update() {
  float dt = eng::Time::deltaTime();
  for (size_t i = 0; i < delayList.size();) {
    DelayRecliam& d = delayList[i];
    d.time -= dt;
    if (d.time <= 0) {
      if (eng::GameObject* go = d.go.get()) {
        go->SetActive(false);
        go->transform().SetParent(PoolRoot(), true);
      }
      // The next entry slides into slot i, so i is not advanced.
      delayList.erase(delayList.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void ObjectPool::TotalReset(Objs&) {
  // The list is taken out first, so anything parked while the loop runs waits for the next reset.
  // An object parked twice is still filed once, since ObjectInfo::Reclaim skips copies already
  // listed.
  auto list = std::move(waitRecliamList);
  waitRecliamList.clear();
  for (auto& r : list)
    if (eng::GameObject* go = r.get()) Reclaim(go, false);
}

}  // namespace tovrin
