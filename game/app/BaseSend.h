#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/app/BroadcastCallBack.h"
#include "game/app/Singleton.h"

namespace tovrin {

// A table from message id to the handlers registered for it, in order.
template <class T, class U>
class BaseSend : public Singleton<U> {
 public:
  // Changed only through Register and Unregister (sends walk a copy made at the last change).
  std::map<T, std::vector<BroadcastCallBack>> broadcastTable;

  void Register(T type, const BroadcastCallBack& cb) {
    auto& list = broadcastTable[type];
    if (std::find(list.begin(), list.end(), cb) == list.end()) list.push_back(cb);
    ++version_;
  }
  void Unregister(T type, const BroadcastCallBack& cb) {
    ++version_;
    auto it = broadcastTable.find(type);
    if (it == broadcastTable.end()) return;
    auto& list = it->second;
    auto f = std::find(list.begin(), list.end(), cb);
    if (f != list.end()) list.erase(f);
  }
  // Drops every handler bound to `receiver`, for every message.
  void UnregisterReceiver(const void* receiver) {
    ++version_;
    for (auto& [type, list] : broadcastTable)
      list.erase(std::remove_if(list.begin(), list.end(),
                                [receiver](const BroadcastCallBack& cb) { return cb.receiver() == receiver; }),
                 list.end());
  }
  // Handlers run at once, in registration order, over a copy of the list:
  // one added meanwhile waits for the next send, one removed still runs.
  void Dispatch(T type, Objs& objs) {
    auto it = broadcastTable.find(type);
    if (it == broadcastTable.end()) return;
    // The copy is made once per change of the table, not once per send; a
    // send in progress holds on to its own while the table changes under it.
    Snapshot& snap = snapshots_[type];
    if (!snap.list || snap.version != version_) {
      snap.list = std::make_shared<const std::vector<BroadcastCallBack>>(it->second);
      snap.version = version_;
    }
    std::shared_ptr<const std::vector<BroadcastCallBack>> copy = snap.list;
    for (auto& cb : *copy) cb(objs);
  }

 private:
  struct Snapshot {
    uint64_t version = 0;
    std::shared_ptr<const std::vector<BroadcastCallBack>> list;
  };
  std::map<T, Snapshot> snapshots_;
  uint64_t version_ = 1;
};

}  // namespace tovrin
