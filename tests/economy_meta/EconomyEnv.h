/*
 * Sets up and tears down a game in a known state for the economy tests, and records what the code
 * under test sends. EconomyEnv resets the singletons and app events, builds the world and starts
 * the grade and currency managers. A test then loads its skins and fills the wallet, and creates a
 * BusSpy last, so that messages from the setup are not counted.
 */
#pragma once
// A clean game with the wallet, the skin table of the test and the kit's
// analytics queue empty, plus a recorder of bus messages.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/AppEvents.h"
#include "game/app/Send.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefSkin.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/kit/AppEventsMgr.h"
#include "game/kit/SingletonRegistry.h"
#include "tests/app/TestEnv.h"

namespace tovrin::test {

// Every payload of the given messages, in order.
struct BusSpy {
  std::map<SendType, std::vector<Objs>> seen;
  std::vector<SendType> types;
  explicit BusSpy(std::vector<SendType> watch) : types(std::move(watch)) {
    // The loop runs over the member, since watch has been moved from. Each handler keeps its own
    // copy of t to file the payload under.
    for (SendType t : types) Send::RegisterMsg(t, BroadcastCallBack::Make(this, [this, t](Objs& o) { seen[t].push_back(o); }));
  }
  ~BusSpy() {
    // The function passed here is empty, so the owner pointer is what identifies the handler to
    // remove.
    for (SendType t : types) Send::UnregisterMsg(t, BroadcastCallBack::Make(this, {}));
  }
  // The handlers hold this object's address, so it must not be copied.
  BusSpy(const BusSpy&) = delete;
  BusSpy& operator=(const BusSpy&) = delete;
  size_t Count(SendType t) const {
    auto it = seen.find(t);
    return it == seen.end() ? 0 : it->second.size();
  }
  // Not const: indexing adds an empty list for a type that has had no message.
  const std::vector<Objs>& Of(SendType t) { return seen[t]; }
};

struct EconomyEnv {
  // Declared before env, so the capture is already running when the world is built and outlives
  // it.
  eng::log::Capture logs;
  std::unique_ptr<CleanWorld> env;

  EconomyEnv() {
    eng::log::SetConsole(false);
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::AppEvents::Reset();
    env = std::make_unique<CleanWorld>();
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
  }
  ~EconomyEnv() {
    // Members are destroyed only after this body, so the world is dropped by hand to go before the
    // singletons.
    env.reset();
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::AppEvents::Reset();
  }
  // Rows "SkinId\tSkinType\tUnLockType\tOtherID" into the skin table.
  static void LoadSkins(const std::string& rows) {
    D2TableMgr::LoadByTable(RefSkin::cacheMap(),
                            D2TableMgr::LoadTableByText("skin", "d\nSkinId\tSkinType\tUnLockType\tOtherID\n" + rows, 2, 3));
  }
  static void SetWallet(double coins) {
    CurrencyMgr& c = CurrencyMgr::Instance();
    // Subtracting the whole balance first makes the result exact whatever was there. Both calls
    // send GoldChange.
    c.MinCoin(GameType::Tovrin, c.GetCoin(GameType::Tovrin));
    c.AddCoin(GameType::Tovrin, BigNumber(coins));
  }
  static double Wallet() {
    BigNumber c = CurrencyMgr::Instance().GetCoin(GameType::Tovrin);
    // Brings the copy to 0 units, so that 8 with 1 unit would read as 8000.
    BigNumber::FixEqualUnit(c, BigNumber(0.0));
    return c.Number();
  }
  static const std::vector<std::pair<std::string, Vesk::AppEventsMgr::Params>>& Events() {
    return Vesk::AppEventsMgr::Instance().StoredComplexEvent();
  }
};

}  // namespace tovrin::test
