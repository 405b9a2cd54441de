#pragma once
#include <algorithm>
#include <map>
#include <vector>

#include "game/app/BroadcastCallBack.h"
#include "game/app/Singleton.h"

namespace tovrin {

// A table from message id to the handlers registered for it, in order.
template <class T, class U>
class BaseSend : public Singleton<U> {
 public:
  std::map<T, std::vector<BroadcastCallBack>> broadcastTable;

  void Register(T type, const BroadcastCallBack& cb) {
    auto& list = broadcastTable[type];
    if (std::find(list.begin(), list.end(), cb) == list.end()) list.push_back(cb);
  }
  void Unregister(T type, const BroadcastCallBack& cb) {
    auto it = broadcastTable.find(type);
    if (it == broadcastTable.end()) return;
    auto& list = it->second;
    auto f = std::find(list.begin(), list.end(), cb);
    if (f != list.end()) list.erase(f);
  }
  // Drops every handler bound to `receiver`, for every message.
  void UnregisterReceiver(const void* receiver) {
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
    std::vector<BroadcastCallBack> copy = it->second;
    for (auto& cb : copy) cb(objs);
  }
};

}  // namespace tovrin
