/*
 * Reads a prefab's JSON in place as a tree of light nodes, each holding a pointer to its JSON
 * object and the matrix accumulated from the root. Root starts the walk, and Child and Find go one
 * level down, multiplying in the next local matrix. A step that fails gives an invalid node, on
 * which the queries here answer empty, zero or null, so chained lookups need one check at the end.
 */
#include "game/road/TemplateNode.h"

namespace tovrin {
namespace {
// Scale applies first, then rotation, then translation; absent fields leave the identity. With
// position (0, 0, 5) and scale (2, 2, 2), point (1, 0, 0) lands on (2, 0, 5).
eng::Mat4 LocalMatrix(const nlohmann::json& n) {
  eng::Vec3 p(0), e(0), s(1);
  if (auto it = n.find("position"); it != n.end()) eng::fields::ToVec3(*it, p);
  if (auto it = n.find("euler"); it != n.end()) eng::fields::ToVec3(*it, e);
  if (auto it = n.find("scale"); it != n.end()) eng::fields::ToVec3(*it, s);
  return glm::translate(eng::Mat4(1.0f), p) * glm::mat4_cast(eng::Euler(e)) * glm::scale(eng::Mat4(1.0f), s);
}

const nlohmann::json* Children(const nlohmann::json& n) {
  auto it = n.find("children");
  return it != n.end() && it->is_array() ? &*it : nullptr;
}

eng::Vec3 Apply(const eng::Mat4& m, const eng::Vec3& p) { return eng::Vec3(m * eng::Vec4(p, 1.0f)); }
}  // namespace

TemplateNode TemplateNode::Root(std::shared_ptr<const eng::Prefab> prefab) {
  TemplateNode t;
  if (!prefab) return t;
  // node_ points into the prefab's own JSON, so each valid node shares ownership of the prefab to
  // keep that pointer alive.
  t.prefab_ = std::move(prefab);
  t.node_ = &t.prefab_->root();
  t.world_ = LocalMatrix(*t.node_);
  return t;
}

std::string TemplateNode::name() const {
  if (!node_) return "";
  auto it = node_->find("name");
  return it != node_->end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

int TemplateNode::childCount() const {
  const nlohmann::json* c = node_ ? Children(*node_) : nullptr;
  return c ? static_cast<int>(c->size()) : 0;
}

TemplateNode TemplateNode::Child(int index) const {
  TemplateNode t;
  const nlohmann::json* c = node_ ? Children(*node_) : nullptr;
  if (!c || index < 0 || index >= static_cast<int>(c->size()) || !(*c)[index].is_object()) return t;
  t.prefab_ = prefab_;
  t.node_ = &(*c)[index];
  t.world_ = world_ * LocalMatrix(*t.node_);
  return t;
}

TemplateNode TemplateNode::Find(const std::string& childName) const {
  // childCount also counts entries that are not objects; Child makes those invalid, hence the
  // valid check. With duplicate names the first wins.
  for (int i = 0; i < childCount(); ++i) {
    TemplateNode c = Child(i);
    if (c.valid() && c.name() == childName) return c;
  }
  return {};
}

eng::Vec3 TemplateNode::localPosition() const {
  eng::Vec3 p(0);
  if (node_)
    if (auto it = node_->find("position"); it != node_->end()) eng::fields::ToVec3(*it, p);
  return p;
}

const nlohmann::json* TemplateNode::Component(const std::string& type) const {
  if (!node_) return nullptr;
  auto it = node_->find("components");
  if (it == node_->end() || !it->is_array()) return nullptr;
  for (auto& c : *it)
    if (c.is_object() && c.value("type", std::string()) == type) return &c;
  return nullptr;
}

bool TemplateNode::CurveIsWorld() const {
  const nlohmann::json* c = Component("Spline");
  return c && c->value("space", std::string("Local")) == "World";
}

std::vector<eng::SplinePoint> TemplateNode::CurvePoints() const {
  std::vector<eng::SplinePoint> out;
  const nlohmann::json* c = Component("Spline");
  if (!c) return out;
  auto it = c->find("points");
  if (it == c->end() || !it->is_array()) return out;
  bool world = CurveIsWorld();
  for (auto& e : *it) {
    eng::Vec3 v;
    eng::SplinePoint p;
    // An entry is either a bare position or an object with a position; others are dropped, so the
    // result can be shorter than the list.
    if (eng::fields::ToVec3(e, v)) {
      p = eng::SplinePoint(v);
    } else if (e.is_object() && e.contains("position") && eng::fields::ToVec3(e["position"], v)) {
      p = eng::SplinePoint(v);
      if (e.contains("tangent")) eng::fields::ToVec3(e["tangent"], p.tangent);
      if (e.contains("tangent2")) eng::fields::ToVec3(e["tangent2"], p.tangent2);
      eng::Vec3 n;
      if (e.contains("normal") && eng::fields::ToVec3(e["normal"], n) && glm::length(n) > 1e-6f)
        p.normal = glm::normalize(n);
      if (e.contains("size") && e["size"].is_number()) p.size = e["size"].get<float>();
    } else {
      continue;
    }
    if (!world) {
      // Handles are positions, not offsets, so they take the translation too: a node moved by 10
      // in z turns handle z 1 into 11. The normal is a direction and uses only the 3x3 part.
      p.position = Apply(world_, p.position);
      p.tangent = Apply(world_, p.tangent);
      p.tangent2 = Apply(world_, p.tangent2);
      eng::Vec3 n = glm::mat3(world_) * p.normal;
      if (glm::length(n) > 1e-6f) p.normal = glm::normalize(n);
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace tovrin
