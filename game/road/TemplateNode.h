#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Math.h"
#include "engine/spline/SplinePoint.h"

namespace tovrin {

// One node of a template, read where it stands in the template itself, so
// that live copies can be shaped after it without making another copy.
// World values are those of the template laid out from its root.
class TemplateNode {
 public:
  TemplateNode() = default;
  static TemplateNode Root(std::shared_ptr<const eng::Prefab> prefab);

  bool valid() const { return node_ != nullptr; }
  std::string name() const;
  int childCount() const;
  TemplateNode Child(int index) const;
  // The direct child of that name; invalid when there is none.
  TemplateNode Find(const std::string& childName) const;

  eng::Vec3 localPosition() const;
  eng::Vec3 worldPosition() const { return eng::Vec3(world_[3]); }
  const eng::Mat4& worldMatrix() const { return world_; }

  // The first component of that class on this node, or nullptr.
  const nlohmann::json* Component(const std::string& type) const;
  bool HasCurve() const { return Component("Spline") != nullptr; }
  // The node's curve points in the template's world coordinates (a world
  // curve as stored, a local one moved by the node's placement).
  std::vector<eng::SplinePoint> CurvePoints() const;
  bool CurveIsWorld() const;

  const nlohmann::json& json() const { return *node_; }

 private:
  std::shared_ptr<const eng::Prefab> prefab_;
  const nlohmann::json* node_ = nullptr;
  eng::Mat4 world_{1.0f};
};

}  // namespace tovrin
