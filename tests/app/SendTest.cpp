/*
 * Drives the message dispatcher with small receivers that append their id to a shared log, so the
 * log shows which handlers ran and in what order. The first test covers registration order,
 * repeated registration and removal in the middle of a send. The second passes one payload array
 * through several handlers and registers a new handler while a send is running.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/app/Send.h"
#include "tests/app/TestEnv.h"

using namespace tovrin;

namespace {
struct Receiver {
  std::vector<std::string>* log;
  std::string id;
  bool unregisterSelf = false;
  void On(Objs& o) {
    log->push_back(id);
    // Drops the entry while the send that called it is still going through the list; the entries
    // after it must still get their turn.
    if (unregisterSelf) Send::UnregisterMsg(SendType::ResetBattle, this, &Receiver::On);
  }
  void Other(Objs& o) { log->push_back(id + "-other"); }
  void Bump(Objs& o) { o[0] = Arg<int>(o, 0) + 1; }
};
}  // namespace

TEST(Send, OrderEqualityAndSelfRemoval) {
  test::CleanWorld env;
  std::vector<std::string> log;
  Receiver a{&log, "a"}, b{&log, "b"};
  Send::RegisterMsg(SendType::ResetBattle, &a, &Receiver::On);
  Send::RegisterMsg(SendType::ResetBattle, &b, &Receiver::On);
  Send::RegisterMsg(SendType::ResetBattle, &a, &Receiver::On);     // same receiver and method: one entry
  Send::RegisterMsg(SendType::ResetBattle, &a, &Receiver::Other);  // another method: its own entry
  Send::SendMsg(SendType::ResetBattle);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a-other"}));

  log.clear();
  a.unregisterSelf = true;
  Send::SendMsg(SendType::ResetBattle);
  Send::SendMsg(SendType::ResetBattle);
  // In the first send a logs itself and removes its On entry, while b and a-other still run; the
  // second send adds only those two.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a-other", "b", "a-other"}));

  Send::UnregisterMsg(SendType::CheatCompleteChest, &b, &Receiver::On);  // never registered: nothing
  Send::SendMsg(SendType::LevelComplete);                                // no list: nothing
}

TEST(Send, PayloadIsSharedAlongTheDispatchAndAddsWaitForTheNextSend) {
  test::CleanWorld env;
  std::vector<std::string> log;
  Receiver a{&log, "a"}, late{&log, "late"};
  Send::RegisterMsg(SendType::GoldChange, &a, &Receiver::Bump);
  Send::RegisterMsg(SendType::GoldChange, &a, &Receiver::Bump);
  Receiver b{&log, "b"};
  Send::RegisterMsg(SendType::GoldChange, &b, &Receiver::Bump);
  Objs seen;
  auto spy = BroadcastCallBack::Make(&seen, [&](Objs& o) {
    seen = o;
    Send::RegisterMsg(SendType::GoldChange, &late, &Receiver::On);
  });
  Send::RegisterMsg(SendType::GoldChange, spy);
  Send::SendMsg(SendType::GoldChange, Objs{0});
  // The payload goes 0, 1 in a, 2 in b; a counted twice would give 3.
  EXPECT_EQ(Arg<int>(seen, 0), 2);  // both Bumps ran on the same array
  EXPECT_TRUE(log.empty());         // the late handler waits for the next send
  Send::SendMsg(SendType::GoldChange, Objs{0});
  EXPECT_EQ(log, std::vector<std::string>{"late"});
  EXPECT_EQ(Arg<float>(seen, 0, -1.0f), -1.0f);  // wrong type reads as the fallback
}
