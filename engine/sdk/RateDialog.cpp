/*
 * Counts each request for the rating dialog, then calls a copy of the hook, if set, so a hook may
 * replace itself while running.
 */
#include "engine/sdk/RateDialog.h"

namespace eng::sdk {
namespace {

struct State {
  std::function<void()> hook;
  int shown = 0;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void RateDialog::ShowRate() {
  ++S().shown;
  if (auto h = S().hook) h();
}
void RateDialog::SetHook(std::function<void()> hook) { S().hook = std::move(hook); }
int RateDialog::ShowCount() { return S().shown; }
void RateDialog::Reset() { S() = State{}; }

}  // namespace eng::sdk
