#pragma once
#include <cstdint>

namespace eng {

// Process-wide change counters, for whoever keeps something derived from the
// scene (a layout, a lookup) and wants to know cheaply whether it may be
// stale: keep the counters' values from when it was derived, and compare.
//
//   structure(): an object created, destroyed or asked to be, reparented,
//     moved among its siblings, (de)activated in the hierarchy; a component
//     attached, removed or asked to be; a behaviour turning live or not.
//   watched(): a change of a watched transform (Transform::SetWatched), a
//     transform becoming watched, a structure change at or below a watched
//     transform or any reparenting, or anything the watchers note themselves
//     (the UI's rect settings).
//
// A counter that moves says only that something may have changed.
class SceneChanges {
 public:
  static uint64_t structure() { return structure_; }
  static uint64_t watched() { return watched_; }
  static void NoteStructure() { ++structure_; }
  static void NoteWatched() { ++watched_; }

 private:
  static inline uint64_t structure_ = 0;
  static inline uint64_t watched_ = 0;
};

}  // namespace eng
