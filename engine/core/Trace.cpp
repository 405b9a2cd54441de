#include "engine/core/Trace.h"

#include <map>

namespace eng {
namespace {
std::map<int, Trace::Sink>& Sinks() {
  static std::map<int, Trace::Sink> s;
  return s;
}
int g_next = 1;
}  // namespace

void Trace::Emit(const std::string& event, nlohmann::json fields) {
  auto copy = Sinks();
  for (auto& [id, s] : copy) s(event, fields);
}
int Trace::AddSink(Sink s) {
  Sinks()[g_next] = std::move(s);
  return g_next++;
}
void Trace::RemoveSink(int id) { Sinks().erase(id); }

}  // namespace eng
