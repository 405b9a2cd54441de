#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "game/app/Singleton.h"

namespace tovrin {

using PrefabPtr = std::shared_ptr<const eng::Prefab>;
using SpritePtr = std::shared_ptr<const eng::Sprite>;
using ClipPtr = std::shared_ptr<const eng::AudioClip>;

// Builds the resource path of each kind of content and loads it; a miss logs
// the loader's error with the full path and returns nothing.
class LocalAssetMgr : public Singleton<LocalAssetMgr> {
 public:
  static constexpr const char* basic_ui = "ui/";
  static constexpr const char* basic_refdata = "refdata/";
  static constexpr const char* basic_music = "Sound/";

  void Init() {}
  void Clear() {}

  std::optional<std::string> Load_RefData(const std::string& name,
                                          const std::function<void(const std::optional<std::string>&)>& callback = {});
  PrefabPtr Load_UI(const std::string& name);
  PrefabPtr Load_Prefab(const std::string& name);
  PrefabPtr Load_UIPrefab(const std::string& name);
  PrefabPtr Load_UIPanel(const std::string& path);
  SpritePtr Load_UISprite(const std::string& pack, const std::string& name);
  ClipPtr Load_Music(const std::string& name);
  std::optional<nlohmann::json> Load_Material(const std::string& name);
  PrefabPtr Load_Avatar(const std::string& name);
  PrefabPtr Load_Anim(const std::string& name);
  // Replaces the current scene (everything not kept across loads) by the named one.
  void Load_Scene(const std::string& name);
};

}  // namespace tovrin
