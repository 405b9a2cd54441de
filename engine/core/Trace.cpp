#include "engine/core/Trace.h"

#include <map>

#include "engine/core/Utf8.h"

namespace eng {
namespace {
std::map<int, Trace::Sink>& Sinks() {
  static std::map<int, Trace::Sink> s;
  return s;
}
int g_next = 1;
}  // namespace

namespace {
// The same value with every text (keys too) valid UTF-8.
nlohmann::json ValidText(const nlohmann::json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    return Utf8::IsValid(s) ? v : nlohmann::json(Utf8::Valid(s));
  }
  if (v.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, x] : v.items()) out[Utf8::Valid(k)] = ValidText(x);
    return out;
  }
  if (v.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& x : v) out.push_back(ValidText(x));
    return out;
  }
  return v;
}
}  // namespace

void Trace::Emit(const std::string& event, nlohmann::json fields) {
  auto copy = Sinks();
  if (copy.empty()) return;
  const std::string name = Utf8::Valid(event);
  const nlohmann::json valid = ValidText(fields);
  for (auto& [id, s] : copy) {
    try {
      s(name, valid);
    } catch (...) {
      // A sink that fails must not take the emitting code (a routine, a loader) down.
    }
  }
}
int Trace::AddSink(Sink s) {
  Sinks()[g_next] = std::move(s);
  return g_next++;
}
void Trace::RemoveSink(int id) { Sinks().erase(id); }

}  // namespace eng
