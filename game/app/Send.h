/*
 * Gives static shortcuts to the one bus instance, so callers register, unregister and send without
 * holding it. The templated overloads turn a receiver and its method into a callback with Bind and
 * pass it to the plain ones.
 */
#pragma once
#include "game/app/BaseSend.h"
#include "game/app/SendType.h"

namespace tovrin {

// The game's message bus.
class Send : public BaseSend<SendType, Send> {
 public:
  static void RegisterMsg(SendType type, const BroadcastCallBack& callback) { Instance().Register(type, callback); }
  static void UnregisterMsg(SendType type, const BroadcastCallBack& callback) {
    Instance().Unregister(type, callback);
  }
  // The payload is taken by value, so a handler that edits it leaves the sender's own vector as it
  // was.
  static void SendMsg(SendType type, Objs objs) { Instance().Dispatch(type, objs); }
  static void SendMsg(SendType type) {
    // Payload-less messages share one empty array.
    static Objs empty;
    // A handler can add items to the shared array, so leftovers from an earlier send are dropped
    // first.
    empty.clear();
    Instance().Dispatch(type, empty);
  }

  // Shorthand for a receiver's method.
  template <class C>
  static void RegisterMsg(SendType type, C* receiver, void (C::*method)(Objs&)) {
    RegisterMsg(type, BroadcastCallBack::Bind(receiver, method));
  }
  template <class C>
  static void UnregisterMsg(SendType type, C* receiver, void (C::*method)(Objs&)) {
    // Binding again gives a callback equal to the registered one, so the receiver need not keep
    // the original.
    UnregisterMsg(type, BroadcastCallBack::Bind(receiver, method));
  }
};

}  // namespace tovrin
