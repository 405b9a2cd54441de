/*
 * Plays the part of an ad network, with countdowns and scripted outcomes in place of real ads.
 * Requests start a load or a video in one shared State, and Pump moves both forward by the frame
 * time. Results are not called back on the spot: they are posted to a queue that Pump empties as
 * its last step, after its own state changes. Interstitials and rewarded videos share a single
 * video slot, while the banner has flags of its own. Init has to come first, as it starts the
 * first rewarded load and the other loads are refused before it.
 */
#include "engine/sdk/AdMediation.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/SdkSystem.h"

#ifndef TOVRIN_AD_APP_KEY
#define TOVRIN_AD_APP_KEY ""
#endif

namespace eng::sdk {
namespace {

constexpr const char* kPlacement = "DefaultRewardedVideo";

// A load in progress. Pump takes time off left only once the current stamp is larger than the one
// stored here, so a load is not charged for the step it was requested in.
struct PendingLoad {
  AdKind kind;
  float left;
  long stamp;
};

// The one video slot. on stays true until Close, and ended turns true when the time runs out; with
// autoClose off both can be true, while the video waits at zero seconds to be closed.
struct Video {
  bool on = false;
  AdKind kind = AdKind::Inter;
  float left = 0;
  long stamp = 0;
  bool ended = false;
};

struct State {
  bool clientSide = false, validated = false, initialised = false;
  std::string appKey;
  AdCallbacks cb;
  AdMediation::Settings settings;
  std::deque<bool> script[3];
  int loadRequests[3] = {0, 0, 0};
  bool interLoading = false, interReady = false;
  bool rewardLoading = false, rewardAvailable = false;
  bool bannerLoading = false, bannerLoaded = false, bannerShowing = false;
  BannerPosition bannerPos = BannerPosition::Bottom;
  std::vector<PendingLoad> loads;
  Video video;
  std::vector<std::function<void()>> queue;
};

State& S() {
  static State s;
  return s;
}

int Index(AdKind k) { return static_cast<int>(k); }

void TraceAd(AdKind kind, const char* what) {
  Trace::Emit("ad", {{"kind", AdKindName(kind)}, {"what", what}});
}

// Queues a report; the trace line goes out when it is delivered, so the trace
// and the callbacks tell the same story frame for frame.
void Post(AdKind kind, const char* what, std::function<void()> call) {
  // A null what leaves no trace line and an empty call runs nothing, so either half can be posted
  // alone.
  S().queue.push_back([kind, what, call = std::move(call)] {
    if (what) TraceAd(kind, what);
    if (call) call();
  });
}

// Callback slots are read at delivery time: SetCallbacks may come later.
template <class Member, class... Args>
std::function<void()> Call(Member m, Args... args) {
  return [m, args...] {
    // Runs a copy of the slot, so a callback may call SetCallbacks without destroying the function
    // that is running.
    auto f = S().cb.*m;
    if (f) f(args...);
  };
}

const AdError kNotInitialised{508, "Init has not been called"};
const AdError kNoFill{509, "No ads to show"};
const AdError kNotReady{510, "No ad is ready to show"};
const AdError kBusy{520, "Another ad is showing"};

void StartLoad(AdKind kind) {
  auto& s = S();
  ++s.loadRequests[Index(kind)];
  s.loads.push_back({kind, s.settings.loadSeconds, SdkSystem::Stamp()});
  SdkSystem::Ensure();
}

// The outcome is taken when a load finishes, not when it starts, so one queued during a load still
// applies to it. With false, true queued for Reward, the first load fails, its retry succeeds, and
// LoadRequests has gone up by two.
bool NextResult(AdKind kind) {
  auto& q = S().script[Index(kind)];
  if (q.empty()) return true;
  bool ok = q.front();
  q.pop_front();
  return ok;
}

void Resolve(AdKind kind) {
  auto& s = S();
  bool ok = NextResult(kind);
  switch (kind) {
    case AdKind::Inter:
      s.interLoading = false;
      s.interReady = ok;
      if (ok) Post(kind, "load", Call(&AdCallbacks::interReady));
      else Post(kind, "fail", Call(&AdCallbacks::interLoadFailed, kNoFill));
      break;
    case AdKind::Reward:
      // After a failure the flag stays true because a retry starts below. StartRewardLoad would
      // turn back at that flag, so the retry calls StartLoad directly.
      s.rewardLoading = ok ? false : true;
      s.rewardAvailable = ok;
      if (ok) {
        Post(kind, "load", Call(&AdCallbacks::rewardAvailabilityChanged, true));
      } else {
        // The network keeps trying rewarded videos on its own.
        Post(kind, "fail", nullptr);
        StartLoad(AdKind::Reward);
      }
      break;
    case AdKind::Banner:
      s.bannerLoading = false;
      // A failed load leaves bannerLoaded alone, so a banner loaded earlier can still be
      // displayed.
      if (ok) s.bannerLoaded = true;
      if (ok) Post(kind, "load", Call(&AdCallbacks::bannerLoaded));
      else Post(kind, "fail", Call(&AdCallbacks::bannerLoadFailed, kNoFill));
      break;
  }
}

void StartRewardLoad() {
  auto& s = S();
  if (s.rewardLoading || s.rewardAvailable) return;
  s.rewardLoading = true;
  StartLoad(AdKind::Reward);
}

bool IsHexKey(const std::string& k) {
  return k.size() == 8 && std::all_of(k.begin(), k.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

std::string AdMediation::AppKeySetting() { return Prefs::Global().GetString(kAppKeyPref, TOVRIN_AD_APP_KEY); }

void AdMediation::SetClientSideCallbacks(bool on) { S().clientSide = on; }
void AdMediation::ValidateIntegration() { S().validated = true; }

void AdMediation::Init(const std::string& appKey) {
  auto& s = S();
  if (s.initialised) return;  // as the network does: one start-up per process
  // The key itself stays out of the log.
  if (appKey.empty())
    log::Info(std::string("ad mediation: no app key set (preference \"") + kAppKeyPref + "\"); serving test ads");
  else if (!IsHexKey(appKey))
    log::Warning("ad mediation: the app key is not 8 hexadecimal characters");
  s.appKey = appKey;
  s.initialised = true;
  StartRewardLoad();
}

bool AdMediation::IsInitialised() { return S().initialised; }
void AdMediation::SetCallbacks(AdCallbacks callbacks) { S().cb = std::move(callbacks); }

void AdMediation::LoadInterstitial() {
  auto& s = S();
  SdkSystem::Ensure();
  if (!s.initialised) {
    Post(AdKind::Inter, "fail", Call(&AdCallbacks::interLoadFailed, kNotInitialised));
    return;
  }
  if (s.interLoading) return;
  if (s.interReady) {  // already there: say so again, nothing new is fetched
    Post(AdKind::Inter, nullptr, Call(&AdCallbacks::interReady));
    return;
  }
  s.interLoading = true;
  StartLoad(AdKind::Inter);
}

bool AdMediation::IsInterstitialReady() { return S().interReady; }

void AdMediation::ShowInterstitial() {
  auto& s = S();
  SdkSystem::Ensure();
  if (s.video.on || !s.interReady) {
    Post(AdKind::Inter, "fail", Call(&AdCallbacks::interShowFailed, s.video.on ? kBusy : kNotReady));
    return;
  }
  s.interReady = false;
  s.video = Video{true, AdKind::Inter, s.settings.interSeconds, SdkSystem::Stamp(), false};
  Post(AdKind::Inter, "show", Call(&AdCallbacks::interOpened));
  Post(AdKind::Inter, nullptr, Call(&AdCallbacks::interShowSucceeded));
}

bool AdMediation::IsRewardedVideoAvailable() { return S().rewardAvailable && !S().video.on; }

void AdMediation::ShowRewardedVideo() {
  auto& s = S();
  SdkSystem::Ensure();
  if (s.video.on || !s.rewardAvailable) {
    Post(AdKind::Reward, "fail", Call(&AdCallbacks::rewardShowFailed, s.video.on ? kBusy : kNotReady));
    return;
  }
  s.rewardAvailable = false;
  s.video = Video{true, AdKind::Reward, s.settings.rewardSeconds, SdkSystem::Stamp(), false};
  Post(AdKind::Reward, nullptr, Call(&AdCallbacks::rewardAvailabilityChanged, false));
  Post(AdKind::Reward, "show", Call(&AdCallbacks::rewardOpened));
  Post(AdKind::Reward, nullptr, Call(&AdCallbacks::rewardStarted));
}

void AdMediation::LoadBanner(BannerSize, BannerPosition position) {
  auto& s = S();
  SdkSystem::Ensure();
  if (!s.initialised) {
    Post(AdKind::Banner, "fail", Call(&AdCallbacks::bannerLoadFailed, kNotInitialised));
    return;
  }
  // A second call during a load is dropped together with its position; the first call's position
  // stands.
  if (s.bannerLoading) return;
  s.bannerLoading = true;
  s.bannerPos = position;
  StartLoad(AdKind::Banner);
}

void AdMediation::DisplayBanner() {
  auto& s = S();
  if (!s.bannerLoaded || s.bannerShowing) return;
  s.bannerShowing = true;
  SdkSystem::Ensure();
  Post(AdKind::Banner, "show", nullptr);
}

void AdMediation::HideBanner() {
  auto& s = S();
  if (!s.bannerShowing) return;
  s.bannerShowing = false;
  SdkSystem::Ensure();
  Post(AdKind::Banner, "close", nullptr);
}

void AdMediation::SetSettings(const Settings& settings) {
  Settings v = settings;
  v.loadSeconds = std::max(0.0f, v.loadSeconds);
  v.interSeconds = std::max(0.0f, v.interSeconds);
  v.rewardSeconds = std::max(0.0f, v.rewardSeconds);
  // Loads and videos already running keep the length copied when they began, so new times affect
  // later ones. autoClose is read when a video ends, so it applies to the current one too.
  S().settings = v;
}
const AdMediation::Settings& AdMediation::GetSettings() { return S().settings; }
void AdMediation::QueueLoadResult(AdKind kind, bool success) { S().script[Index(kind)].push_back(success); }
int AdMediation::LoadRequests(AdKind kind) { return S().loadRequests[Index(kind)]; }
const std::string& AdMediation::AppKey() { return S().appKey; }
bool AdMediation::ClientSideCallbacks() { return S().clientSide; }
bool AdMediation::IntegrationValidated() { return S().validated; }

bool AdMediation::IsShowingVideo() { return S().video.on; }
AdKind AdMediation::ShowingKind() { return S().video.kind; }
float AdMediation::SecondsLeft() { return S().video.on ? std::max(0.0f, S().video.left) : 0.0f; }

void AdMediation::Close() {
  auto& s = S();
  if (!s.video.on) return;
  // Clearing on before the time has run out keeps Pump from reaching its reward step, which is why
  // an early close pays nothing. kind is left in place because the choice below reads it.
  s.video.on = false;
  SdkSystem::Ensure();
  if (s.video.kind == AdKind::Inter) {
    Post(AdKind::Inter, "close", Call(&AdCallbacks::interClosed));
  } else {
    Post(AdKind::Reward, "close", Call(&AdCallbacks::rewardClosed));
    StartRewardLoad();
  }
}

bool AdMediation::IsBannerShowing() { return S().bannerShowing; }
BannerPosition AdMediation::ShownBannerPosition() { return S().bannerPos; }

void AdMediation::Pump(float dt) {
  auto& s = S();
  long now = SdkSystem::Stamp();
  // Loads: collect the finished ones first, resolving may start new ones.
  std::vector<AdKind> done;
  for (auto it = s.loads.begin(); it != s.loads.end();) {
    if (it->stamp < now) it->left -= dt;
    // The small tolerance absorbs float rounding: 0.5 s counted down in steps of 0.1 s may leave a
    // tiny remainder instead of zero, which would cost another frame.
    if (it->stamp < now && it->left <= 1e-6f) {
      done.push_back(it->kind);
      it = s.loads.erase(it);
    } else {
      ++it;
    }
  }
  // A rewarded retry started here carries the current stamp, so even with loadSeconds at 0 it
  // finishes in a later step, not this one.
  for (AdKind k : done) Resolve(k);

  Video& v = s.video;
  if (v.on && !v.ended && v.stamp < now) {
    v.left -= dt;
    if (v.left <= 1e-6f) {
      v.left = 0;
      v.ended = true;
      if (v.kind == AdKind::Reward) {
        Post(AdKind::Reward, nullptr, Call(&AdCallbacks::rewardEnded));
        Post(AdKind::Reward, "reward", Call(&AdCallbacks::rewarded, std::string(kPlacement)));
      }
      // Close posts its report behind the two above, so a rewarded video that played out is
      // reported as ended, rewarded, closed. All three go out in this Pump, after the video slot
      // has been freed.
      if (s.settings.autoClose) Close();
    }
  }

  // Taking the queue out first lets callbacks post again: their reports land in the emptied queue
  // and go out on the next Pump. Growing the vector while looping over it would invalidate the
  // loop.
  auto queue = std::move(s.queue);
  s.queue.clear();
  for (auto& f : queue) f();
}

void AdMediation::Reset() { S() = State{}; }

}  // namespace eng::sdk
