/*
 * Maps a content name to a resource path by adding a fixed folder, then loads it through
 * eng::Resources. The prefab loaders share LoadTemplate, while text, sprite, audio and JSON follow
 * the same pattern with their own result types. No state is kept between calls, so each call asks
 * the resource system again; ObjectPool holds on to what it wants to reuse. Load_Scene differs: it
 * puts the loaded prefab into the world instead of returning it.
 */
#include "game/content/LocalAssetMgr.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace tovrin {
namespace {
PrefabPtr LoadTemplate(const std::string& path, const char* failText) {
  PrefabPtr p = eng::Resources::LoadPrefab(path);
  if (!p) eng::log::Error(std::string(failText) + path);
  return p;
}
}  // namespace

std::optional<std::string> LocalAssetMgr::Load_RefData(
    const std::string& name, const std::function<void(const std::optional<std::string>&)>& callback) {
  std::string path = std::string(basic_refdata) + name;
  auto text = eng::Resources::LoadText(path);
  if (!text) eng::log::Error("Failed Load_RefData from " + path);
  // Runs before the return, and on a miss too, with an empty optional. The table loader depends on
  // that call to lower its pending count.
  if (callback) callback(text);
  return text;
}

PrefabPtr LocalAssetMgr::Load_UI(const std::string& name) {
  // The name "Bag" becomes "ui/Win_Bag".
  return LoadTemplate(std::string(basic_ui) + "Win_" + name, "Failed UIPrb_Local from ");
}
PrefabPtr LocalAssetMgr::Load_Prefab(const std::string& name) {
  return LoadTemplate("Prefab/" + name, "Failed Load_UIPrefab from ");
}
PrefabPtr LocalAssetMgr::Load_UIPrefab(const std::string& name) {
  return LoadTemplate(std::string(basic_ui) + "Prefab/" + name, "Failed Load_UIPrefab from ");
}
PrefabPtr LocalAssetMgr::Load_UIPanel(const std::string& path) {
  return LoadTemplate(std::string(basic_ui) + "Prefab/" + path, "Failed UIPanel from ");
}
SpritePtr LocalAssetMgr::Load_UISprite(const std::string& pack, const std::string& name) {
  std::string path = "Atlas/" + pack + "/" + name;
  SpritePtr s = eng::Resources::LoadSprite(path);
  if (!s) eng::log::Error("Load_UISprite: sprite = " + path + ", failed!");
  return s;
}
ClipPtr LocalAssetMgr::Load_Music(const std::string& name) {
  std::string path = std::string(basic_music) + name;
  ClipPtr c = eng::Resources::LoadAudio(path);
  if (!c) eng::log::Error("Failed Load_Music from " + path);
  return c;
}
std::optional<nlohmann::json> LocalAssetMgr::Load_Material(const std::string& name) {
  std::string path = "Material/" + name;
  auto j = eng::Resources::LoadJson(path);
  if (!j) eng::log::Error("Failed Load_Material from " + path);
  return j;
}
PrefabPtr LocalAssetMgr::Load_Avatar(const std::string& name) {
  return LoadTemplate("Atlas/Avatar/" + name, "Failed Load_UIPrefab from ");
}
PrefabPtr LocalAssetMgr::Load_Anim(const std::string& name) {
  return LoadTemplate("Atlas/Anim/" + name, "Failed Load_Anim from ");
}

void LocalAssetMgr::Load_Scene(const std::string& name) {
  eng::log::Warning("Load_Scene : " + name);
  eng::World* w = eng::World::Current();
  if (!w) return;
  // Loaded before the old scene is dropped, so a missing prefab leaves the current scene standing.
  auto scene = eng::Resources::LoadPrefab("Scene/" + name);
  if (!scene) {
    eng::log::Error("Failed Load_Scene from Scene/" + name);
    return;
  }
  w->UnloadScene();
  scene->Instantiate();
}

}  // namespace tovrin
