#pragma once
#include "game/content/LocalAssetMgr.h"

namespace tovrin {

// One entry of the level editor's palette of templates.
struct PrefabInfo {
  PrefabPtr prefab;
};

}  // namespace tovrin
