/*
 * Runs an editing session for one hand-made level inside a world of its own. The RoadLoad in that
 * world holds the working road, while pieces_ and items_ mirror it: edits go to RoadLoad first and
 * ReadBack then copies the result out. The mirrors outlive the world, so Close can tear everything
 * down for a play-test and the next Open lays the unsaved edit again through Relay. Frame is the
 * per-frame entry point: it turns keys and clicks into those edits, moves the cursor, steps the
 * world and places the camera. RoadPoint maps a distance to a place on the road, and Project maps
 * that place to pixels.
 */
#include "frontend/tools/LevelEditor.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/spline/Spline.h"
#include "game/app/Singleton.h"
#include "game/content/ObjectPool.h"
#include "game/road/RoadLoad.h"
#include "game/road/TovrinRoad.h"

namespace tovrin {
namespace fs = std::filesystem;
namespace {

constexpr float kCursorSpeed = 24.0f;  // units a second with Up/Down held; five times that with Page Up/Down
constexpr float kPickReach = 0.12f;    // a click this far from the road (share of the screen) misses it

std::string Units(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
  return b;
}

// Template names in a resource folder, ordered by the number after the
// prefix when there is one ("Road_2_left" before "Road_10_trackRight").
std::vector<std::string> Catalog(const std::string& root, const std::string& folder, const std::string& prefix,
                                 const std::string& leaveOut) {
  // The error_code overloads keep a missing or unreadable folder from throwing. The scan just
  // stops, and Open treats an empty list as a failure.
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(root) / folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::string n = it->path().stem().string();
    if (n.rfind(prefix, 0) == 0 && n != leaveOut) names.push_back(n);
  }
  // Reads the digits straight after the prefix: "Road_10_trackRight" with prefix "Road_" gives 10.
  // A name without digits there gives 0 and sorts ahead of the numbered ones from 1 up.
  auto number = [&](const std::string& n) {
    int v = 0;
    for (size_t i = prefix.size(); i < n.size() && n[i] >= '0' && n[i] <= '9'; ++i) v = v * 10 + (n[i] - '0');
    return v;
  };
  // Equal numbers fall back to the name, so the order does not depend on how the folder is listed.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    int na = number(a), nb = number(b);
    return na != nb ? na < nb : a < b;
  });
  return names;
}

// Errors logged while it lives.
struct ErrorCatch {
  // Declared before id on purpose: members are built in this order, and the sink registered while
  // id is initialised writes into this list.
  std::vector<std::string> errors;
  int id;
  ErrorCatch()
      : id(eng::log::AddSink([this](eng::log::Level l, const std::string& text) {
          if (l == eng::log::Level::Error) errors.push_back(text);
        })) {}
  // The sink captures this, so it must be gone before the object is.
  ~ErrorCatch() { eng::log::RemoveSink(id); }
};

// Resets state that belongs to the process and not to a world. Open calls it before building its
// world and Close after destroying it, so neither the editor nor a play-test starts with the
// other's leftovers.
void CleanSlate() {
  SingletonRegistry::ResetAll();
  eng::Prefs::Global().Reset();
  eng::Input::Reset();
}

}  // namespace

// The body reads opt_ and not opt, which has been moved from. Without an output folder, levels are
// saved into the resource store itself.
LevelEditor::LevelEditor(Options opt) : opt_(std::move(opt)) {
  if (opt_.outDir.empty()) opt_.outDir = opt_.resources;
}

LevelEditor::~LevelEditor() { Close(); }

// Returns the first complaint found. It also touches the disk: the Level/Tovrin and Item/Tovrin
// folders are created here when they do not exist.
std::string LevelEditor::CheckUsage(const Options& opt) {
  const std::string n = std::to_string(opt.level);
  if (opt.level < 1 || opt.level > TovrinRoad::kLastFileLevel)
    return "level edit: level " + n + " is generated from its number; levels 1 to " +
           std::to_string(TovrinRoad::kLastFileLevel) + " are hand-made and can be edited";
  std::error_code ec;
  if (!fs::is_directory(opt.resources, ec)) return "level edit: no resource folder at " + opt.resources;
  const fs::path out = opt.outDir.empty() ? fs::path(opt.resources) : fs::path(opt.outDir);
  for (const char* kind : {"Level", "Item"}) {
    fs::path folder = out / kind / "Tovrin";
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
      return "level edit: cannot write level files under " + out.string() + " (" +
             (ec ? ec.message() : std::string("not a folder")) + ")";
    // The process id in the name keeps two editors started on the same folder from removing each
    // other's probe.
    fs::path probe = folder / (".tovrin-edit-probe-" + std::to_string(::getpid()));
    // The stream is a temporary, closed at the end of this statement, so the file can be looked
    // for and removed right after.
    bool wrote = static_cast<bool>(std::ofstream(probe) << "");
    bool there = fs::exists(probe, ec);
    fs::remove(probe, ec);
    if (!wrote || !there) return "level edit: cannot write level files under " + out.string() + " (" + folder.string() + " is not writable)";
  }
  return "";
}

// Does nothing when a world is already open. On failure it fills why and closes the half-built
// world again, so isOpen() is then false.
bool LevelEditor::Open(std::string& why) {
  if (world_) return true;
  CleanSlate();
  eng::Resources::SetRoot(opt_.resources);
  world_ = std::make_unique<eng::World>();
  // The pool has to exist before any road is laid, because Relay and AppendPiece take their
  // templates from ObjectPool::Instance().
  world_->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
  eng::GameObject* cam = world_->CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  eng::Camera* c = cam->AddComponent<eng::Camera>();
  c->SetFieldOfView(55.0f);
  c->SetFarClipPlane(3000.0f);
  c->SetBackgroundColor({0.55f, 0.72f, 0.86f, 1.0f});
  cameraObj_ = eng::Ref<eng::GameObject>(cam);
  eng::GameObject* lo = world_->CreateObject("RoadLoad");
  load_ = lo->AddComponent<RoadLoad>();
  loadObj_ = eng::Ref<eng::GameObject>(lo);
  load_->level = std::to_string(opt_.level);
  load_->curGameType = GameType::Tovrin;

  // Both catalogs survive Close, so the folders are scanned again only if a list came out empty.
  // The start piece is left out and cannot be chosen.
  if (pieceNames_.empty()) pieceNames_ = Catalog(opt_.resources, "Prefab/Tovrin/Road", "Road_", "Road_0_start");
  if (itemNames_.empty()) itemNames_ = Catalog(opt_.resources, "Prefab/Tovrin/Item", "ItemGroup_", "");
  if (pieceNames_.empty() || itemNames_.empty()) {
    why = "no road pieces or item groups under " + opt_.resources + "/Prefab/Tovrin";
    Close();
    return false;
  }
  // loaded_ stays true across Close. Reading the files again on a later Open would throw away
  // edits that were not saved.
  if (!loaded_) {
    load_->LoadRoad();
    ReadBack();
    loaded_ = true;
    Say("loaded level " + load_->level + " from its files");
  } else {
    Relay();
  }
  PlaceCamera();
  return true;
}

// load_ points into the world, so it is cleared before the world goes. A second call returns at
// once, which lets the destructor call this in any state.
void LevelEditor::Close() {
  if (!world_) return;
  load_ = nullptr;
  world_.reset();
  CleanSlate();
}

// Run after each change to the road, so the panel and a play-test see what was really laid. An
// item whose object no longer exists is dropped from items_.
void LevelEditor::ReadBack() {
  if (!load_) return;
  pieces_ = load_->levelList;
  items_.clear();
  for (auto& info : load_->itemInfoList)
    if (eng::GameObject* go = info.prefab.get()) items_.emplace_back(go->name(), info.progress);
}

// Rebuilds the road from the mirrors in a fresh world. It works on copies, and the closing
// ReadBack replaces the mirrors with what RoadLoad now holds, so an item that could not be laid
// drops out of the edit.
void LevelEditor::Relay() {
  if (!load_) return;
  auto pieces = pieces_;
  auto items = items_;
  load_->Reset();
  ObjectPool* pool = ObjectPool::Instance();
  for (auto& name : pieces)
    if (PrefabPtr t = pool ? pool->GetPrefab("Tovrin/Road/" + name) : nullptr) load_->AddRoadLine(t, true);
  // Set whole from the copy, so a piece whose template was not found still keeps its place in the
  // list.
  load_->levelList = pieces;
  for (auto& it : items) load_->AddItem(it.name, it.distance);
  ReadBack();
}

float LevelEditor::Length() const { return load_ ? load_->totalLength : 0.0f; }

// Walks the splines in order, adding up their lengths until one contains the distance. With pieces
// of 30 and 40 units, distance 50 is past the first, so the second is evaluated at 50 - 30 = 20.
// Negative distances give the start of the road. When no spline exists it returns false and leaves
// pos and forward as they were.
bool LevelEditor::RoadPoint(float distance, eng::Vec3& pos, eng::Vec3& forward) const {
  if (!load_) return false;
  float start = 0;
  eng::Spline* last = nullptr;
  for (auto& ref : load_->roadList) {
    eng::Spline* s = ref.get();
    if (!s) continue;
    last = s;
    float len = s->Length();
    if (distance <= start + len) {
      auto smp = s->EvaluateDistance(std::max(0.0f, distance - start));
      pos = smp.position;
      forward = smp.forward;
      return true;
    }
    start += len;
  }
  // Past the summed lengths, the end of the last piece stands in, so a cursor at the very end
  // still has a place.
  if (!last) return false;
  auto smp = last->EvaluateDistance(last->Length());
  pos = smp.position;
  forward = smp.forward;
  return true;
}

void LevelEditor::PlaceCamera() {
  eng::GameObject* cam = cameraObj_.get();
  if (!cam) return;
  // These defaults stand when RoadPoint finds no road, so an empty level still gets a camera at
  // the origin looking along +z.
  eng::Vec3 p(0), f(0, 0, 1);
  RoadPoint(cursor_, p, f);
  // Only the heading counts, so slopes do not tilt the camera. A vertical stretch leaves almost
  // nothing to normalise, hence the length test and the +z fallback.
  f.y = 0;
  f = glm::length(f) > 1e-4f ? glm::normalize(f) : eng::Vec3(0, 0, 1);
  if (above_) {
    cam->transform().SetPosition(p + f * 14.0f + eng::Vec3(0, 70, 0));
    // The view is straight down, so world up would be parallel to it and useless as the up vector.
    // The road's heading takes its place and makes the road run up the screen.
    cam->transform().SetRotation(eng::LookRotation(eng::Vec3(0, -1, 0), f));
  } else {
    // High behind the cursor, looking down the road ahead of it.
    eng::Vec3 eye = p - f * 14.0f + eng::Vec3(0, 20, 0);
    cam->transform().SetPosition(eye);
    // The aim point is 16 units ahead and the eye 14 behind and 20 up, so the view drops 20 over
    // 30 units, about 34 degrees.
    cam->transform().SetRotation(eng::LookRotation(p + f * 16.0f - eye, eng::Vec3(0, 1, 0)));
  }
}

// Does the perspective projection by hand from the camera's transform and vertical field of view.
// With 55 degrees on a 1280 x 720 screen, a point 20 ahead and 5 up gives y = 5 / (20 * 0.52) =
// 0.48, so pixel (640, 533). For a point in front of the camera but off screen, out is still
// filled although the result is false.
bool LevelEditor::Project(const eng::Vec3& p, int w, int h, eng::Vec2& out) const {
  eng::GameObject* cam = cameraObj_.get();
  if (!cam || w <= 0 || h <= 0) return false;
  eng::Camera* c = cam->GetComponent<eng::Camera>();
  eng::Vec3 local = glm::inverse(cam->transform().rotation()) * (p - cam->transform().position());
  // Rejects points behind or too near the camera before the divisions by local.z, which would
  // mirror them onto the screen.
  if (local.z < c->nearClipPlane()) return false;
  float t = std::tan(glm::radians(c->fieldOfView()) * 0.5f);
  float aspect = static_cast<float>(w) / static_cast<float>(h);
  float x = local.x / (local.z * t * aspect), y = local.y / (local.z * t);
  out = {(x + 1) * 0.5f * static_cast<float>(w), (y + 1) * 0.5f * static_cast<float>(h)};
  return std::abs(x) <= 1.0f && std::abs(y) <= 1.0f;
}

bool LevelEditor::CursorOnScreen(int w, int h, eng::Vec2& out) const {
  eng::Vec3 p, f;
  return RoadPoint(cursor_, p, f) && Project(p, w, h, out);
}

void LevelEditor::PickAt(eng::Vec2 screen, int w, int h) {
  // best starts at the allowed reach, so a sample farther away can never win. On a 1280 x 720
  // screen that is 0.12 * 1280 = 153.6 pixels. bestD stays at -1 when nothing qualifies.
  float best = kPickReach * static_cast<float>(std::max(w, h)), bestD = -1;
  // Samples the road every half unit, so a click puts the cursor on a multiple of 0.5. On a tie
  // the sample nearer the start is kept.
  for (float d = 0; d <= Length(); d += 0.5f) {
    eng::Vec3 p, f;
    eng::Vec2 s;
    if (!RoadPoint(d, p, f) || !Project(p, w, h, s)) continue;
    float gap = glm::length(s - screen);
    if (gap < best) best = gap, bestD = d;
  }
  if (bestD < 0) {
    Say("that click is not on the road");
    return;
  }
  cursor_ = bestD;
  Say("cursor at " + Units(cursor_));
}

void LevelEditor::ChoosePiece(int step) {
  int n = static_cast<int>(pieceNames_.size());
  // The second remainder handles negative steps: with 12 pieces, stepping back from 0 gives -1 %
  // 12 = -1, then 11. The test on n avoids a remainder by zero.
  if (n) pieceChoice_ = ((pieceChoice_ + step) % n + n) % n;
}

void LevelEditor::ChooseItem(int step) {
  int n = static_cast<int>(itemNames_.size());
  if (n) itemChoice_ = ((itemChoice_ + step) % n + n) % n;
}

void LevelEditor::AppendPiece() {
  if (!load_ || pieceNames_.empty()) return;
  const std::string& name = pieceNames_[pieceChoice_];
  ObjectPool* pool = ObjectPool::Instance();
  PrefabPtr t = pool ? pool->GetPrefab("Tovrin/Road/" + name) : nullptr;
  // A missing pool, a missing template and a refused piece all end here, before ReadBack, so the
  // mirrors stay as they were.
  if (!t || !load_->AddRoadLine(t, false)) {
    Say("cannot lay " + name + " (see the log)");
    return;
  }
  ReadBack();
  Say("appended " + name);
}

void LevelEditor::RemoveLastPiece() {
  if (!load_ || load_->levelList.empty()) {
    Say("no piece to remove");
    return;
  }
  // Copied, because removing the piece changes the list this name lives in.
  std::string name = load_->levelList.back();
  load_->RemoveRoadLine();
  ReadBack();
  // The road just got shorter, so the cursor may now lie past its end.
  cursor_ = std::min(cursor_, Length());
  Say("removed " + name);
}

void LevelEditor::AddItemAtCursor() {
  if (!load_ || itemNames_.empty()) return;
  const std::string& name = itemNames_[itemChoice_];
  if (!load_->AddItem(name, cursor_)) {
    Say("cannot lay " + name + " (see the log)");
    return;
  }
  ReadBack();
  Say("added " + name + " at " + Units(cursor_));
}

void LevelEditor::RemoveItemNearCursor() {
  if (!load_ || load_->itemInfoList.empty()) {
    Say("no item to remove");
    return;
  }
  auto nearest = load_->itemInfoList.begin();
  // The strict comparison keeps the earlier entry on a tie: with the cursor at 40 and items at 35
  // and 45, the one listed first goes.
  for (auto it = load_->itemInfoList.begin(); it != load_->itemInfoList.end(); ++it)
    if (std::abs(it->progress - cursor_) < std::abs(nearest->progress - cursor_)) nearest = it;
  eng::GameObject* go = nearest->prefab.get();
  // The text is built before the removal, because nearest points into the list that RemoveItem
  // changes.
  std::string what = (go ? go->name() : std::string("an item")) + " at " + Units(nearest->progress);
  load_->RemoveItem(go);
  ReadBack();
  Say("removed " + what);
}

void LevelEditor::ResetRoad() {
  if (!load_) return;
  load_->Reset();
  ReadBack();
  cursor_ = 0;
  Say("reset: no pieces, no items");
}

void LevelEditor::Reload() {
  if (!load_) return;
  load_->LoadRoad();
  ReadBack();
  cursor_ = std::min(cursor_, Length());
  Say("reloaded level " + load_->level + " from its files");
}

bool LevelEditor::Save() {
  if (!load_) return false;
  // The writers save both files or neither, and say why in the log.
  ErrorCatch caught;
  // The folder is set for this one call and cleared again straight after, whether or not the save
  // worked.
  load_->saveFolder = opt_.outDir;
  bool ok = load_->SaveRoad();
  load_->saveFolder.clear();
  if (ok) {
    eng::log::Info("level edit: saved level " + load_->level + " under " + opt_.outDir);
    Say("saved level " + load_->level + " under " + opt_.outDir);
  } else {
    // The first error caught during the save becomes the status line, so the designer sees the
    // reason without opening the log.
    Say("NOT SAVED: " + (caught.errors.empty() ? std::string("see the log") : caught.errors.front()));
  }
  return ok;
}

// Edit keys run first, so the cursor is then clamped to the length the road has after the edit. A
// click comes after the key movement and overrides it, and it is matched against the camera as
// last placed, which is the view that was clicked. PlayTest is only returned: the caller has to
// act on it.
LevelEditor::Request LevelEditor::Frame(float dt, int w, int h) {
  using eng::Input;
  if (!load_) return Request::None;
  Request req = Request::None;
  if (Input::GetKeyDown("]")) ChoosePiece(1);
  if (Input::GetKeyDown("[")) ChoosePiece(-1);
  if (Input::GetKeyDown("return") || Input::GetKeyDown("keypad enter")) AppendPiece();
  if (Input::GetKeyDown("backspace")) RemoveLastPiece();
  if (Input::GetKeyDown(".")) ChooseItem(1);
  if (Input::GetKeyDown(",")) ChooseItem(-1);
  if (Input::GetKeyDown("i")) AddItemAtCursor();
  if (Input::GetKeyDown("x") || Input::GetKeyDown("delete")) RemoveItemNearCursor();
  if (Input::GetKeyDown("v")) above_ = !above_;
  if (Input::GetKeyDown("r")) ResetRoad();
  if (Input::GetKeyDown("l")) Reload();
  if (Input::GetKeyDown("s")) Save();
  if (Input::GetKeyDown("p")) req = Request::PlayTest;
  float move = 0;
  if (Input::GetKey("up")) move += kCursorSpeed;
  if (Input::GetKey("down")) move -= kCursorSpeed;
  if (Input::GetKey("page up")) move += 5 * kCursorSpeed;
  if (Input::GetKey("page down")) move -= 5 * kCursorSpeed;
  // Held keys add up and opposite ones cancel. At dt 0.016, Up moves 24 * 0.016 = 0.384 units and
  // Page Up 1.92.
  cursor_ = std::clamp(cursor_ + move * dt, 0.0f, Length());
  if (Input::GetPointerDown()) PickAt(Input::PointerPosition(), w, h);
  world_->Frame(dt);
  PlaceCamera();
  return req;
}

// The counts come from the mirrors and so hold while the world is closed, but Length() then reads
// 0.
std::vector<std::string> LevelEditor::PanelLines() const {
  std::vector<std::string> l;
  l.push_back("Level " + std::to_string(opt_.level) + ":  " + std::to_string(pieces_.size()) + " pieces, " +
              Units(Length()) + " units, " + std::to_string(items_.size()) + " items");
  std::string lastPiece = pieces_.empty() ? "none" : pieces_.back();
  l.push_back("[ ] piece " + (pieceNames_.empty() ? std::string("-") : pieceNames_[pieceChoice_]) +
              "   Return append   Backspace remove last (" + lastPiece + ")");
  l.push_back(", . item " + (itemNames_.empty() ? std::string("-") : itemNames_[itemChoice_]) +
              "   I add at cursor   X remove nearest");
  l.push_back("cursor " + Units(cursor_) + "   click the road   Up/Down move   PgUp/PgDn faster");
  l.push_back(std::string("V camera ") + (above_ ? "above" : "behind") +
              "   R reset   L reload   S save   P play-test (Esc back)");
  l.push_back(status_);
  return l;
}

}  // namespace tovrin
