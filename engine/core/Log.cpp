/*
 * Sends log lines to the console and to registered sinks. Info, Warning and Error all pass through
 * Write, which filters by level, repairs the text and then delivers it; Capture is a sink that
 * registers itself for its own lifetime. Level, console switch, sinks and logger share one static
 * State.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>

#include "engine/core/Utf8.h"

namespace eng::log {
namespace {
struct State {
  Level level = Level::Info;
  bool console = true;
  int nextId = 1;
  std::map<int, Sink> sinks;
  std::shared_ptr<spdlog::logger> logger;
};
State& S() {
  static State s;
  return s;
}
std::shared_ptr<spdlog::logger>& Logger() {
  auto& s = S();
  // Made on first use and then kept, because spdlog throws when a logger name is registered twice.
  if (!s.logger) {
    s.logger = spdlog::stderr_color_mt("tovrin");
    s.logger->set_pattern("[%l] %v");
    // Lets everything through, as Write has already filtered by level.
    s.logger->set_level(spdlog::level::trace);
  }
  return s.logger;
}
}  // namespace

void Write(Level level, std::string_view text) {
  auto& s = S();
  if (level < s.level) return;
  std::string line = Utf8::IsValid(text) ? std::string(text) : Utf8::Valid(text);
  if (s.console) {
    auto& lg = Logger();
    switch (level) {
      // The line is passed as an argument, not as the format, so braces in it are printed as they
      // are.
      case Level::Info: lg->info("{}", line); break;
      case Level::Warning: lg->warn("{}", line); break;
      case Level::Error: lg->error("{}", line); break;
    }
  }
  // Copy: a sink may remove itself.
  auto sinks = s.sinks;
  // Sinks run in order of id. One removed by an earlier sink during this loop still gets the
  // current line, since the loop walks the copy.
  for (auto& [id, sink] : sinks) {
    try {
      sink(level, line);
    } catch (...) {
      // A sink that fails (a full disk, a closed pipe) must not take its caller down.
    }
  }
}

void Info(std::string_view t) { Write(Level::Info, t); }
void Warning(std::string_view t) { Write(Level::Warning, t); }
void Error(std::string_view t) { Write(Level::Error, t); }
void SetLevel(Level l) { S().level = l; }
Level GetLevel() { return S().level; }
void SetConsole(bool on) { S().console = on; }

const char* LevelName(Level l) {
  switch (l) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

// Leaves out untouched when it returns false.
bool ParseLevel(std::string_view t, Level& out) {
  if (t == "info") out = Level::Info;
  else if (t == "warning" || t == "warn") out = Level::Warning;
  else if (t == "error") out = Level::Error;
  else return false;
  return true;
}

int AddSink(Sink sink) {
  // Ids start at 1 and are not reused, so an old id cannot remove a newer sink.
  int id = S().nextId++;
  S().sinks[id] = std::move(sink);
  return id;
}
void RemoveSink(int id) { S().sinks.erase(id); }

Capture::Capture() {
  // The sink holds this, so a Capture must stay at its address and unregister before it dies; that
  // is why copying is deleted.
  id_ = AddSink([this](Level l, const std::string& t) { lines_.push_back({l, t}); });
}
Capture::~Capture() { RemoveSink(id_); }
bool Capture::Has(Level l, std::string_view t) const {
  for (auto& x : lines_)
    if (x.level == l && x.text == t) return true;
  return false;
}
bool Capture::Contains(Level l, std::string_view part) const {
  for (auto& x : lines_)
    if (x.level == l && x.text.find(part) != std::string::npos) return true;
  return false;
}
int Capture::Count(Level l) const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (auto& x : lines_) n += x.level == l;
  return n;
}

}  // namespace eng::log
