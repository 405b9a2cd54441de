/*
 * Defines the task kinds and the name list by which a cell holding "bestscore" or "3" reads as
 * BestScore, while "6" is refused.
 */
#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "game/data/RefEnum.h"

namespace tovrin {

// What a task counts.
enum class TaskType : int { Nothing = 0, SignInDay = 1, GradeNum = 2, BestScore = 3, GameTimes = 4, ReliveTimes = 5 };

template <>
struct RefEnumInfo<TaskType> {
  static constexpr std::string_view name = "TaskType";
  // Raise the count with each added member, but no further: a spare entry would have a blank name
  // and the value 0, so an empty cell would read as Nothing.
  static constexpr std::array<std::pair<std::string_view, TaskType>, 6> values = {{
      {"Nothing", TaskType::Nothing},
      {"SignInDay", TaskType::SignInDay},
      {"GradeNum", TaskType::GradeNum},
      {"BestScore", TaskType::BestScore},
      {"GameTimes", TaskType::GameTimes},
      {"ReliveTimes", TaskType::ReliveTimes},
  }};
};

inline const char* EnumName(TaskType v) { return RefEnumName(v); }

}  // namespace tovrin
