#include "game/road/TovrinItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/road/TrackProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TovrinItem);

void TovrinItem::SetChild(int index) {
  ItemProxy::SetChild(index);
  if (index < 0 || index >= static_cast<int>(childList.size())) return;
  eng::GameObject* part = childList[index].get();
  TrackProxy* track = part ? part->GetComponent<TrackProxy>() : nullptr;
  if (!track) return;
  track->Init();
  // The straight-line distance from the item's origin to where the part was laid.
  float d = glm::length(part->transform().localPosition());
  track->Reset();
  float f = startProgress + (totalLength > 0 ? d / totalLength : 0.0f);
  track->SetTotalProgress(roadList, f * totalLength);
}

}  // namespace tovrin
