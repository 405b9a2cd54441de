/*
 * Collects the coin objects once and switches them on again at each enable, undoing their hiding
 * on pickup.
 */
#include "game/road/FinalProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/Util.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(FinalProxy);

void FinalProxy::Awake() {
  // Set before the search, so a finish without coins is not searched at each enable.
  looked_ = true;
  coinList.clear();
  eng::GameObject* holder = Util::GetChild(&gameObject(), "coin");
  if (!holder) return;
  for (int i = 0; i < holder->transform().childCount(); ++i)
    coinList.emplace_back(&holder->transform().GetChild(i)->gameObject());
}

void FinalProxy::OnEnable() {
  if (!looked_) Awake();
  for (auto& c : coinList)
    if (c) c->SetActive(true);
}

}  // namespace tovrin
