#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/Singleton.h"

namespace tovrin {

class TouchCoinProxy;
class BigNumber;

// Shows a chest's gold as seven coins that pop out in a ring around the
// chest's coin picture and fly to the top bar's coin counter; the whole
// amount rides on the first coin and lands with it.
class GainCoinCtrl : public SingletonMonoBehavior<GainCoinCtrl> {
  ENG_COMPONENT(GainCoinCtrl)
 public:
  static constexpr int kCoinCount = 7;
  static constexpr float kRingRadius = 0.75f;
  static constexpr float kRingStep = 51.42857f;  // 360 / 7
  static constexpr const char* kCoinPath = "FX/TouchCoin";
  static constexpr const char* kCoinSprite = "money";

  std::string color = "ff2727";
  std::vector<eng::Ref<eng::GameObject>> m_coinList;
  std::map<int, std::vector<eng::Ref<TouchCoinProxy>>> touchCoinDic;

  // Once, from the run controller.
  void Init();
  // [0] int key, [1] Vec3 world position the coins start from, [2] BigNumber amount.
  void CollectCoin(Objs& objs);
  void OnDestroy() override;

  // World position of the top bar's coin icon; the start point when there is none.
  static eng::Vec3 CoinTarget(const eng::Vec3& fallback);

 private:
  void Launch(int key, const eng::Vec3& spawnPos, const BigNumber& amount);
  bool registered_ = false;
};

}  // namespace tovrin
