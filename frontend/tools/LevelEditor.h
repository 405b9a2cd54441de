#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/road/ItemData.h"

namespace eng {
class World;
class GameObject;
class Camera;
}  // namespace eng

namespace tovrin {

class RoadLoad;

// The level editor behind `tovrin level edit N`: it drives the game's
// RoadLoad over a world of its own and reads the designer's keys and
// pointer from the engine's input, so a window or a script can work it.
//
// Keys: [ ] choose a piece, Return append it, Backspace remove the last;
// , . choose an item group, I add it at the cursor, X remove the item
// nearest the cursor; a click on the road puts the cursor there, Up/Down
// move it (Page Up/Page Down faster); V camera behind or above; R reset;
// L reload from the files; S save; P play-test (the window runs the game
// on the edit; Escape comes back).
class LevelEditor {
 public:
  struct Options {
    int level = 1;
    std::string resources;  // the resource store
    std::string outDir;     // receives Level/Tovrin and Item/Tovrin
  };
  enum class Request { None, PlayTest };

  explicit LevelEditor(Options opt);
  ~LevelEditor();
  LevelEditor(const LevelEditor&) = delete;
  LevelEditor& operator=(const LevelEditor&) = delete;

  // Checks what the command line asked for before any window opens:
  // a hand-made level, an output folder that can be written. "" when fine.
  static std::string CheckUsage(const Options& opt);

  // Builds the editor's world, with the level from its files the first
  // time and from the edit in progress afterwards.
  bool Open(std::string& why);
  // Tears the world down (for a play-test); the edit is kept.
  void Close();
  bool isOpen() const { return world_ != nullptr; }

  // One frame of the designer's input on a screen of w x h pixels.
  Request Frame(float dt, int w, int h);

  // What the panel shows, one line each.
  std::vector<std::string> PanelLines() const;
  // The cursor's place on screen (pixels, origin bottom-left); false when off screen.
  bool CursorOnScreen(int w, int h, eng::Vec2& out) const;

  // The edit as level lists (what a play-test plays).
  const std::vector<std::string>& pieces() const { return pieces_; }
  const std::vector<ItemData>& items() const { return items_; }
  int level() const { return opt_.level; }

  // Operations the keys call.
  void ChoosePiece(int step);
  void ChooseItem(int step);
  void AppendPiece();
  void RemoveLastPiece();
  void AddItemAtCursor();
  void RemoveItemNearCursor();
  void ResetRoad();
  void Reload();
  bool Save();
  void PickAt(eng::Vec2 screen, int w, int h);

 private:
  void Relay();           // lays pieces_ and items_ into the RoadLoad
  void ReadBack();        // pieces_ and items_ from the RoadLoad
  void PlaceCamera();
  bool RoadPoint(float distance, eng::Vec3& pos, eng::Vec3& forward) const;
  bool Project(const eng::Vec3& p, int w, int h, eng::Vec2& out) const;
  float Length() const;
  void Say(std::string text) { status_ = std::move(text); }

  Options opt_;
  std::unique_ptr<eng::World> world_;
  eng::Ref<eng::GameObject> loadObj_, cameraObj_;
  RoadLoad* load_ = nullptr;  // on loadObj_, valid while the world is open
  std::vector<std::string> pieceNames_, itemNames_;
  std::vector<std::string> pieces_;
  std::vector<ItemData> items_;
  bool loaded_ = false;
  int pieceChoice_ = 0, itemChoice_ = 0;
  float cursor_ = 0;
  bool above_ = false;
  std::string status_;
};

}  // namespace tovrin
