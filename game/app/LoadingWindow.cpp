/*
 * Subscribes the loading window to progress messages; the handler reads the first payload item as
 * a float and discards it, so progress changes nothing on screen.
 */
#include "game/app/LoadingWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/Send.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(LoadingWindow);

void LoadingWindow::InitMsg() { Send::RegisterMsg(SendType::LoadingProgress, this, &LoadingWindow::OnLoadingProgress); }
// Must name the same receiver and method as InitMsg, because that pair decides whether two
// callbacks are equal.
void LoadingWindow::ClearMsg() {
  Send::UnregisterMsg(SendType::LoadingProgress, this, &LoadingWindow::OnLoadingProgress);
}
void LoadingWindow::OnLoadingProgress(Objs& objs) { (void)Arg<float>(objs, 0); }

}  // namespace tovrin
