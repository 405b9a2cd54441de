#pragma once
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/app/CoDelegator.h"
#include "game/app/Singleton.h"
#include "game/content/LocalAssetMgr.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefMap.h"

namespace tovrin {

// The table loader: fetches a table's text and feeds the parser. The routines
// touch only statics, so they stay valid whatever happens to the instance.
template <class T>
class BaseRefDataMgr : public Singleton<T> {
 public:
  // Table loads started and not yet filed.
  static inline int pendings = 0;

  // Loads table R into `_table`; ends once no load is pending. The text loads
  // at once, so this normally ends without waiting a frame.
  template <class K, class R>
  eng::Routine Co_LoadGeneric(RefMap<K, R>& _table) {
    return LoadRoutine<K, R>(_table);
  }

  // The same load, started without waiting for it.
  template <class K, class R>
  void LoadGeneric(RefMap<K, R>& _table) {
    eng::log::Info("LoadTable:<" + D2TableMgr::TableName<R>() + "> start ...");
    CoDelegator::Coroutine(LoadRoutine<K, R>(_table));
  }

 private:
  template <class K, class R>
  static eng::Routine LoadRoutine(RefMap<K, R>& _table) {
    pendings += 1;
    const std::string name = D2TableMgr::TableName<R>();
    LocalAssetMgr::Instance().Load_RefData(name, [&_table, &name](const std::optional<std::string>& text) {
      RawTable raw = D2TableMgr::LoadTable(name, text, 2, 3);
      if (D2TableMgr::LoadByTable(_table, raw)) pendings -= 1;
    });
    while (pendings > 0) co_await eng::WaitFrame{};
  }
};

}  // namespace tovrin
