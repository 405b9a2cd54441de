#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info = 0, Warning = 1, Error = 2 };

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(Level level, std::string_view text);

// Lines below this level are dropped before reaching any sink.
void SetLevel(Level level);
Level GetLevel();
// Also print to the console (spdlog); on by default.
void SetConsole(bool on);
const char* LevelName(Level level);
bool ParseLevel(std::string_view text, Level& out);

using Sink = std::function<void(Level, const std::string&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Collects log lines for a test while it is alive.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  struct Line {
    Level level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool Has(Level level, std::string_view text) const;       // exact line
  bool Contains(Level level, std::string_view part) const;  // substring
  int Count(Level level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<Line> lines_;
};

}  // namespace eng::log
