/*
 * Serves cached task rows and reads their columns.
 */
#include "game/data/RefTask.h"

#include "engine/core/Log.h"

namespace tovrin {

std::shared_ptr<const RefTask> RefTask::GetRef(int key) {
  auto row = cacheMap().Find(key);
  // Also logged for a key asked for before the task table is loaded, as the cache is still empty.
  if (!row) eng::log::Error("error RefTask key:" + std::to_string(key));
  return row;
}

void RefTask::LoadByLine(const RawRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  TaskId = GetInt("TaskId");
  TaskType = GetEnum<tovrin::TaskType>("TaskType");
  Condition = GetInt("Condition");
}

}  // namespace tovrin
