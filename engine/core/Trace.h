#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

// What happened in a run, as events for tests, tools and designers. The front
// end decides where they go (a JSON-lines file) and stamps "t" and "frame".
// Sinks get the event with every text valid UTF-8 (invalid bytes replaced);
// an exception from a sink is dropped.
class Trace {
 public:
  using Sink = std::function<void(const std::string& event, const nlohmann::json& fields)>;
  static void Emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());
  static int AddSink(Sink s);
  static void RemoveSink(int id);
};

}  // namespace eng
