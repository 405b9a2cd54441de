#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tovrin::fuzz {

// One parser of outside data under fuzzing. `run` is the libFuzzer entry
// (the same function replays fuzz/regressions/<name>/ in the tests); `setUp`
// runs once before the first input.
struct FuzzTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
  void (*setUp)();
};

const std::vector<FuzzTarget>& FuzzTargets();
const FuzzTarget* FindTarget(const std::string& name);

// The entries, one file each under fuzz/targets/.
int TableText(const uint8_t* data, size_t size);
int LevelFile(const uint8_t* data, size_t size);
int Template(const uint8_t* data, size_t size);
void TemplateSetUp();
int InputScript(const uint8_t* data, size_t size);
int Pref(const uint8_t* data, size_t size);
int BigNumber(const uint8_t* data, size_t size);

// Quiet logging: the targets report through return values and sanitizers.
void QuietLog();

}  // namespace tovrin::fuzz
