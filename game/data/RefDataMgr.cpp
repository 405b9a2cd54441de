/*
 * Queues one load routine per row cache, then passes them in turn to the coroutine runner, waiting
 * on each one that is still running before the next is handed over.
 */
#include "game/data/RefDataMgr.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefSkin.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"

namespace tovrin {

eng::Routine RefDataMgr::Init() {
  eng::log::Info("RefDataMgr Init Start!!!");
  std::vector<eng::Routine> loads;
  loads.push_back(Co_LoadGeneric(RefSign::cacheMap()));
  loads.push_back(Co_LoadGeneric(RefShop::cacheMap()));
  loads.push_back(Co_LoadGeneric(RefTask::cacheMap()));
  loads.push_back(Co_LoadGeneric(RefUnits::cacheMap()));
  loads.push_back(Co_LoadGeneric(RefSkin::cacheMap()));
  for (auto& load : loads) {
    eng::RoutineHandle h = CoDelegator::Coroutine(std::move(load));
    // A load that already ended needs no frame of waiting.
    CoDelegator* runner = CoDelegator::Instance();
    // Without a runner, or once the load has ended, the loop goes straight on to the next table.
    if (runner && runner->IsRunning(h)) co_await h;
  }
  eng::log::Info("RefDataMgr Init End!!!");
}

}  // namespace tovrin
