// `tovrin level prove`: the bot plays a range of levels, spread over worker
// processes (the game keeps one world per process), and the parent prints
// the outcomes in level order.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/assets/SoundlessScope.h"
#include "engine/core/Log.h"
#include "frontend/tools/LevelTools.h"
#ifdef TOVRIN_HAS_CAIRO
#include "frontend/tools/MapsModule.h"
#include "frontend/tools/OutputFolder.h"
#include "frontend/tools/maps/MapsEntry.h"
#endif
#include "frontend/tools/PlayBot.h"

namespace tovrin {
namespace {

// Highest level number whose loss makes the command return 1; losses above it are only counted.
constexpr int kHandMade = 11;

// Rounds to the nearest multiple of unit: 12.347 with 0.01 gives 12.35.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

// The ordered type prints keys in the order they are set here. The rounding matches the decimals
// Line prints, so results that went through a worker's pipe read like those played in this
// process.
nlohmann::ordered_json ToJson(const BotOutcome& o) {
  nlohmann::ordered_json j;
  j["level"] = o.level;
  j["won"] = o.won;
  j["multiplier"] = o.multiplier;
  j["coins"] = o.coins;
  j["seconds"] = Round(o.runSeconds, 0.01);
  j["cause"] = o.cause;
  j["what"] = o.what;
  j["distance"] = Round(o.distance, 0.1);
  j["length"] = Round(o.roadLength, 0.1);
  return j;
}

// Rebuilds an outcome from a worker's line. Absent keys take defaults, and an absent "ended" takes
// the value of won.
BotOutcome FromJson(const nlohmann::json& j) {
  BotOutcome o;
  o.level = j.value("level", 0);
  o.won = j.value("won", false);
  o.ended = j.value("ended", o.won);
  o.multiplier = j.value("multiplier", 0.0);
  o.coins = j.value("coins", 0);
  o.runSeconds = j.value("seconds", 0.0);
  o.cause = j.value("cause", std::string());
  o.what = j.value("what", std::string());
  o.distance = j.value("distance", 0.0f);
  o.roadLength = j.value("length", 0.0f);
  return o;
}

// Losses get a second part with the cause and the place. snprintf cuts text that does not fit the
// buffer, so a very long cause is shortened and cannot overrun it.
std::string Line(const BotOutcome& o) {
  char b[320];
  std::snprintf(b, sizeof b, "level %4d  %-4s  x%-4g coins %4d  %6.2f s", o.level, o.won ? "won" : "lost",
                o.multiplier, o.coins, o.runSeconds);
  std::string s = b;
  if (!o.won) {
    std::snprintf(b, sizeof b, "  %s%s%s at %.1f of %.1f", o.cause.c_str(), o.what.empty() ? "" : " ",
                  o.what.c_str(), static_cast<double>(o.distance), static_cast<double>(o.roadLength));
    s += b;
  }
  return s;
}


// Plays one level; a lost one also gets its map with the spot marked.
BotOutcome PlayOne(const LevelToolOptions& opt, int lv, std::string& mapError) {
  BotOptions bo;
  bo.resources = opt.session.resources;
  bo.prefs = opt.session.prefs;
  BotOutcome o = PlayBot(bo).Play(lv);
#ifdef TOVRIN_HAS_CAIRO
  // Runs in the process that played the level, so with several jobs the workers draw the maps and
  // send any map error back with the outcome.
  if (!o.won && !opt.pngDir.empty()) {
    LossMap map;
    map.resources = opt.session.resources;
    map.level = lv;
    map.path = (std::filesystem::path(opt.pngDir) / ("level_" + std::to_string(lv) + ".png")).string();
    map.distance = o.distance;
    map.label = o.cause + (o.what.empty() ? "" : " " + o.what);
    MapsModule::DrawLoss(map);
    mapError = map.error;
  }
#else
  if (!o.won && !opt.pngDir.empty()) mapError = "this build draws no maps (it was built without cairo)";
#endif
  return o;
}

// Reads whole lines from a worker's pipe.
struct Worker {
  // An fd of -1 marks a pipe that has been closed, and the poll list skips it. The buffer holds
  // the start of a line whose rest has not arrived yet.
  pid_t pid = -1;
  int fd = -1;
  std::string buffer;
};

}  // namespace

// Returns 2 for a bad range, resource folder or map folder, 1 when a hand-made level was lost or
// workers could not be started, and 0 otherwise. Lost generated levels show in the output but do
// not change the result.
int LevelProve(const LevelToolOptions& opt, std::ostream& out, std::ostream& err) {
  eng::SoundlessScope soundless;
  if (opt.from < 1 || opt.to < opt.from) {
    err << "level prove: expected 1 <= --from <= --to, got " << opt.from << " and " << opt.to << "\n";
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(opt.session.resources, ec)) {
    err << "level prove: no resource folder at " << opt.session.resources << "\n";
    return 2;
  }
#ifdef TOVRIN_HAS_CAIRO
  if (!opt.pngDir.empty()) {
    std::string why;
    if (!OutputFolder::Writable(opt.pngDir, true, why)) {
      err << "level prove: --png-dir " << opt.pngDir << ": " << why << "\n";
      return 2;
    }
  }
#endif
  eng::log::Level lvl = eng::log::Level::Error;
  // A session level of "info" is lowered to errors only. It is set before any fork, so the workers
  // inherit it.
  eng::log::ParseLevel(opt.session.logLevel == "info" ? "error" : opt.session.logLevel, lvl);
  eng::log::SetLevel(lvl);

  const auto started = std::chrono::steady_clock::now();
  const long long count = static_cast<long long>(opt.to) - opt.from + 1;
  // hardware_concurrency may return 0, which the clamp turns into 1. An explicit job count is not
  // held to 8, but no run gets more workers than levels: 16 threads and 3 levels give 8, then 3.
  int jobs = opt.jobs > 0 ? opt.jobs : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  jobs = static_cast<int>(std::min<long long>(jobs, count));

  std::map<long long, BotOutcome> done;
  long long printed = opt.from;
  int won = 0, lost = 0;
  std::vector<int> lostHandMade;
  std::vector<std::string> mapErrors;
  // Puts outcomes back into level order. For levels 5 to 8, if 6 arrives first it waits in done;
  // when 5 arrives, both are printed and printed moves on to 7. Wins and losses are counted as
  // lines are printed, so each level counts once.
  auto report = [&](const BotOutcome& o) {
    done[o.level] = o;
    while (done.count(printed)) {
      const BotOutcome& r = done[printed];
      if (opt.json) out << ToJson(r).dump() << "\n";
      else out << Line(r) << "\n";
      out.flush();
      (r.won ? won : lost) += 1;
      if (!r.won && r.level <= kHandMade) lostHandMade.push_back(r.level);
      ++printed;
    }
  };

  if (jobs <= 1) {
    // The counter is 64-bit so that it can step past opt.to even when that is the largest int.
    for (long long lv = opt.from; lv <= opt.to; ++lv) {
      std::string mapError;
      report(PlayOne(opt, static_cast<int>(lv), mapError));
      if (!mapError.empty()) mapErrors.push_back(mapError);
    }
  } else {
    // fork copies unwritten stream buffers into the child, so they are emptied first.
    out.flush();
    std::cout.flush();
    std::cerr.flush();
    std::vector<Worker> workers;
    // Stops the workers already started (they are this process's children).
    auto abandon = [&]() {
      for (auto& w : workers) {
        // The signal goes out before waitpid, which would otherwise wait until the worker had
        // played its whole share.
        kill(w.pid, SIGTERM);
        close(w.fd);
        waitpid(w.pid, nullptr, 0);
      }
      err << "level prove: cannot start workers\n";
      return 1;
    };
    for (int k = 0; k < jobs; ++k) {
      int fds[2];
      if (pipe(fds) != 0) return abandon();
      pid_t pid = fork();
      if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return abandon();
      }
      if (pid == 0) {
        close(fds[0]);
        // The child inherits the read ends of the workers started before it. It has no use for
        // them, and holding them would keep those pipes open even if the parent went away.
        for (auto& w : workers) close(w.fd);
        int code = 0;
        try {
          // Workers take levels in strides: from level 1 with 4 jobs, the first plays 1, 5, 9 and
          // the second 2, 6, 10. Neighbouring levels finish at about the same time, so the parent
          // holds back few lines.
          for (long long lv = opt.from + static_cast<long long>(k); lv <= opt.to; lv += jobs) {
            std::string mapError;
            BotOutcome o = PlayOne(opt, static_cast<int>(lv), mapError);
            nlohmann::json j = ToJson(o);
            // ToJson leaves this out of the printed form, but the parent needs it to rebuild the
            // outcome.
            j["ended"] = o.ended;
            if (!mapError.empty()) j["map_error"] = mapError;
            // Newlines inside strings are escaped by dump, so the one added here is the only one
            // and marks the end of the record.
            std::string text = j.dump() + "\n";
            // A pipe may accept only part of the text, so writing goes on from where the last call
            // stopped.
            for (size_t at = 0; at < text.size();) {
              ssize_t n = write(fds[1], text.data() + at, text.size() - at);
              if (n <= 0) break;
              at += static_cast<size_t>(n);
            }
          }
        } catch (...) {
          code = 1;
        }
        close(fds[1]);
#ifdef TOVRIN_HAS_CAIRO
        if (!opt.pngDir.empty()) MapsModule::Release();
#endif
        // _exit skips the static destructors and exit handlers copied from the parent, which is
        // why the maps are released explicitly just before.
        _exit(code);
      }
      // The parent must drop its write end, or reads from this pipe would never report the end.
      // Doing it before the next fork also keeps later workers from inheriting it.
      close(fds[1]);
      workers.push_back({pid, fds[0], {}});
    }
    // Collect lines until every worker has closed its pipe.
    int open = jobs;
    while (open > 0) {
      std::vector<pollfd> pf;
      for (auto& w : workers)
        if (w.fd >= 0) pf.push_back({w.fd, POLLIN, 0});
      // Waits without a time limit, since a level may take long to play. A call interrupted by a
      // signal is simply repeated.
      if (poll(pf.data(), pf.size(), -1) < 0) continue;
      for (auto& p : pf) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto it = std::find_if(workers.begin(), workers.end(), [&](const Worker& w) { return w.fd == p.fd; });
        char buf[4096];
        ssize_t n = read(p.fd, buf, sizeof buf);
        // Zero means the worker has closed its end, by finishing or by dying. Data still in the
        // pipe is read before that.
        if (n <= 0) {
          close(it->fd);
          it->fd = -1;
          --open;
          continue;
        }
        it->buffer.append(buf, static_cast<size_t>(n));
        // One read may bring several lines or only part of one. Complete lines are taken off the
        // front and the rest waits for the next read.
        for (size_t nl; (nl = it->buffer.find('\n')) != std::string::npos;) {
          std::string line = it->buffer.substr(0, nl);
          it->buffer.erase(0, nl + 1);
          // Parsing without exceptions: a broken line is skipped, and its level is then filled in
          // as a crash below.
          nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
          if (j.is_discarded()) continue;
          if (j.contains("map_error")) mapErrors.push_back(j["map_error"].get<std::string>());
          report(FromJson(j));
        }
      }
    }
    for (auto& w : workers) {
      int status = 0;
      waitpid(w.pid, &status, 0);
    }
    // A worker that died leaves its levels unplayed: they count as lost.
    for (long long lv = opt.from; lv <= opt.to; ++lv)
      if (!done.count(lv)) {
        BotOutcome o;
        o.level = static_cast<int>(lv);
        o.cause = "crash";
        // Filling a gap also releases the later levels that were waiting behind it in done.
        report(o);
      }
  }
#ifdef TOVRIN_HAS_CAIRO
  if (!opt.pngDir.empty()) MapsModule::Release();
#endif
  for (auto& e : mapErrors) err << "level prove: " << e << "\n";

  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string lostList;
  for (int lv : lostHandMade) lostList += (lostList.empty() ? "" : ", ") + std::to_string(lv);
  if (opt.json) {
    // The summary is the last line, and its "summary" key tells it apart from the level lines.
    nlohmann::ordered_json s;
    s["summary"] = true;
    s["from"] = opt.from;
    s["to"] = opt.to;
    s["won"] = won;
    s["lost"] = lost;
    s["hand_made_lost"] = lostHandMade;
    s["seconds"] = Round(secs, 0.1);
    out << s.dump() << "\n";
  } else {
    char b[200];
    std::snprintf(b, sizeof b, "proved levels %d to %d: %d won, %d lost (%.1f s)", opt.from, opt.to, won, lost, secs);
    out << b << "\n";
    if (!lostHandMade.empty()) out << "hand-made levels lost: " << lostList << "\n";
  }
  return lostHandMade.empty() ? 0 : 1;
}

int LevelProve(const LevelToolOptions& opt) { return LevelProve(opt, std::cout, std::cerr); }

}  // namespace tovrin
