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
//     transform, a reparenting, or anything the watchers note themselves (the
//     UI's rect settings). Most of these happen at a node, and the node and
//     its ancestors keep the counter's value (Transform::watchedChangeBelow),
//     so that a watcher can tell which subtrees changed.
//   everywhere(): the watched changes that are at no node in particular
//     (a world torn down, a canvas registered): whoever watches looks at all
//     of it again.
//
// A counter that moves says only that something may have changed.
class SceneChanges {
 public:
  static uint64_t structure() { return structure_; }
  static uint64_t watched() { return watched_; }
  static uint64_t everywhere() { return everywhere_; }
  static void NoteStructure() { ++structure_; }
  // A watched change at a node; the value the node and its ancestors keep.
  static uint64_t NoteWatched() { return ++watched_; }
  static void NoteWatchedEverywhere() {
    ++watched_;
    ++everywhere_;
  }

 private:
  static inline uint64_t structure_ = 0;
  static inline uint64_t watched_ = 0;
  static inline uint64_t everywhere_ = 0;
};

}  // namespace eng
