/*
 * Carries errors from the SDK's asynchronous dependency check to the main thread through a
 * mutex-guarded mailbox: the completion callback pushes them, and OnUpdate drains and logs them.
 */
#include "game/kit/AppPlatformMgr.h"

#include "engine/core/Log.h"
#include "engine/sdk/AppPlatform.h"

namespace Vesk {

using eng::sdk::AppPlatform;
using eng::sdk::DependencyStatus;

AppPlatformMgr::AppPlatformMgr() : mailbox_(std::make_shared<Mailbox>()) {}

void AppPlatformMgr::Start() {
  // The callback captures this pointer instead of the manager, so the mailbox stays alive even if
  // the manager is destroyed first.
  std::shared_ptr<Mailbox> box = mailbox_;
  AppPlatform::CheckAndFixDependenciesAsync([box](DependencyStatus status) {
    // Worker thread: the SDK only. The log is the main thread's.
    if (status == DependencyStatus::Available) {
      AppPlatform::CreateDefaultApp();
      return;
    }
    std::lock_guard<std::mutex> lock(box->mu);
    box->errors.push_back(std::string("Could not resolve all app platform dependencies: ") +
                          eng::sdk::DependencyStatusName(status));
  });
}

void AppPlatformMgr::OnUpdate() {
  std::vector<std::string> errors;
  {
    std::lock_guard<std::mutex> lock(mailbox_->mu);
    // Swapping empties the mailbox, so an error is logged once, and the logging runs outside the
    // lock.
    errors.swap(mailbox_->errors);
  }
  for (auto& e : errors) eng::log::Error(e);
}

}  // namespace Vesk
