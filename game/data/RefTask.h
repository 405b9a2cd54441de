#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/data/RefBase.h"
#include "game/data/RefMap.h"
#include "game/data/TaskType.h"

namespace tovrin {

// One task: what it counts and how much of it completes the task.
class RefTask : public RefBase {
 public:
  using KeyType = int;
  static constexpr std::string_view kClassName = "RefTask";

  int TaskId = 0;
  tovrin::TaskType TaskType{};
  int Condition = 0;

  // Every row loaded, in table order, by key.
  static RefMap<int, RefTask>& cacheMap() { return StaticRefCache<RefTask>(); }
  // The row, or nullptr with the report "error RefTask key:<key>".
  static std::shared_ptr<const RefTask> GetRef(int key);

  std::string GetFirstKeyName() const override { return "TaskId"; }
  void LoadByLine(const RawRow& _value, int _line) override;
  std::string_view FullName() const override { return kClassName; }
};

}  // namespace tovrin
