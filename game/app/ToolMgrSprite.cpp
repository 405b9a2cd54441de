// The sprite helper of ToolMgr; apart from the rest because it needs the UI toolkit.
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/app/ToolMgr.h"
#include "game/content/LocalAssetMgr.h"

namespace tovrin {

void ToolMgr::SetSprite(eng::Image* image, const std::string& spriteName, const std::string& atlasName,
                        bool setNative) {
  if (!image) return;
  SpritePtr sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
  if (!sprite) eng::log::Error("setsprite is null" + atlasName + "/" + spriteName);
  image->SetSprite(sprite);
  if (setNative && sprite) image->SetNativeSize();
}

}  // namespace tovrin
