#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace eng {

// A template: an object tree described in JSON, nested templates already
// expanded. Instantiate makes a live copy.
//
// Node keys: "name", "tag", "layer" (name), "active", "position", "euler",
// "scale" (arrays), "components" (list of {"type": ClassName, fields...}),
// "children" (list of nodes). A node with "prefab": PATH starts from that
// template and applies its own keys on top: scalars replace, "components"
// merge into the first component of the same type (or are added),
// "children" are appended, and "set": {"child/path": {node keys}} edits
// nodes inside the nested template.
class Prefab {
 public:
  // Limits well above any real content; past them a template is refused
  // (bytes, JSON nesting) or the node is refused (depth, coordinates).
  static constexpr size_t kMaxBytes = 4u << 20;
  static constexpr size_t kMaxNesting = 256;
  static constexpr int kMaxDepth = 64;             // nodes inside nodes, nested templates included
  static constexpr float kMaxCoordinate = 100000;  // |x|, |y|, |z| of placements and curve points

  // JSON text of a template, checked against the limits; nullopt with one
  // error line naming the file otherwise.
  static std::optional<nlohmann::json> ParseText(std::string_view text, const std::string& path);
  // Parses and expands; nullptr with one error line when the text is bad.
  static std::shared_ptr<Prefab> FromJson(nlohmann::json j, const std::string& path);
  const nlohmann::json& root() const { return root_; }
  const std::string& path() const { return path_; }
  const std::string& name() const;

  // A copy under parent keeps the template's local placement.
  GameObject* Instantiate(Transform* parent = nullptr) const;

  // The node at the "/"-separated path below the root, as a template of its
  // own (to copy one part of a window, say); nullptr with an error when missing.
  std::shared_ptr<Prefab> Part(const std::string& nodePath) const;

 private:
  nlohmann::json root_;
  std::string path_;
};

inline GameObject* Instantiate(const Prefab& p, Transform* parent = nullptr) { return p.Instantiate(parent); }

// Handed to Component::Load: where the fields come from, and deferred
// references to other nodes of the same copy. Paths are relative to the
// component's node: "a/b" below it, ".." its parent, "/x" from the copy's root.
class LoadContext {
 public:
  LoadContext(GameObject& node, GameObject& root, std::string source)
      : node_(&node), root_(&root), source_(std::move(source)) {}
  GameObject& node() const { return *node_; }
  const std::string& source() const { return source_; }

  GameObject* Resolve(const std::string& path) const;
  void BindNode(const std::string& path, Ref<GameObject>& out);
  template <class T>
  void BindComponent(const std::string& path, Ref<T>& out) {
    auto* o = &out;
    std::string p = path;
    pending_.push_back([this, o, p] {
      GameObject* g = Resolve(p);
      T* c = g ? g->GetComponent<T>() : nullptr;
      if (!c) Warn("component reference \"" + p + "\" not found");
      *o = Ref<T>(c);
    });
  }
  void Later(std::function<void()> f) { pending_.push_back(std::move(f)); }
  void Warn(const std::string& text) const;
  void RunPending();

 private:
  GameObject* node_;
  GameObject* root_;
  std::string source_;
  std::vector<std::function<void()>> pending_;
};

// Field readers for Component::Load. A present field of the wrong kind logs
// one warning naming the template and keeps the default.
namespace fields {
bool Read(const nlohmann::json& j, const char* key, float& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, double& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, int& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, bool& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, std::string& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, Vec2& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, Vec3& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, Color& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, std::vector<float>& out, LoadContext* ctx = nullptr);
bool Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out, LoadContext* ctx = nullptr);
bool ToVec3(const nlohmann::json& j, Vec3& out);
bool ToColor(const nlohmann::json& j, Color& out);  // [r,g,b,a] or "#RRGGBB[AA]"
}  // namespace fields

}  // namespace eng
