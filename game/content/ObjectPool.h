#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/Singleton.h"
#include "game/content/LocalAssetMgr.h"

namespace tovrin {

class ObjectPool;

// The free copies of one template path; handed out oldest-returned first.
class ObjectInfo {
 public:
  std::deque<eng::Ref<eng::GameObject>> canUseList;
  std::string path;

  eng::GameObject* Get();
  void Reclaim(eng::GameObject* go, bool active);
};

struct DelayRecliam {
  eng::Ref<eng::GameObject> go;
  float time = 0;
};

// Live copies of templates: made only when no free copy exists, returned for
// reuse, hidden after a delay, or parked until the next total reset.
class ObjectPool : public SingletonMonoBehavior<ObjectPool> {
  ENG_COMPONENT(ObjectPool)
 public:
  std::map<std::string, std::vector<eng::Ref<eng::GameObject>>> autoDic;
  std::map<std::string, ObjectInfo> objectDic;
  std::map<std::string, PrefabPtr> prefabDic;
  std::map<std::string, std::vector<nlohmann::json>> materialDic;
  std::map<std::string, SpritePtr> spriteDic;
  std::vector<DelayRecliam> delayList;
  std::vector<eng::Ref<eng::GameObject>> waitRecliamList;

  PrefabPtr GetPrefab(const std::string& path);
  eng::GameObject* GetObj(const std::string& objName);
  eng::GameObject* GetObjAuto(const std::string& path);
  void Reclaim(eng::GameObject* go, bool active = false);
  void WaitRecliam(eng::GameObject* go);
  std::vector<nlohmann::json>* GetMaterial(const std::string& path);
  SpritePtr GetSprite(const std::string& pack, const std::string& name);
  void AddDelay(eng::GameObject* go, float time);
  void RemoveDelay(const DelayRecliam* delay);
  void TotalReset(Objs& objs);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Copies are made and kept under this node.
  eng::Transform* PoolRoot() { return &transform(); }
};

}  // namespace tovrin
