#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/spline/SplinePoint.h"
#include "engine/spline/SplineSample.h"

namespace eng {

// A curve through control points: Catmull-Rom by default (open ends are
// extended by reflection, so the curve leaves an end along the line to its
// neighbour), or straight segments, or Bezier segments through each point's
// handles. Points are held in local space (the default: the curve moves
// with its object) or world space (it does not). Queries work from a table
// built by Rebuild(): with autoUpdate on (the default) every change rebuilds
// at once; with it off, queries keep using the last table until the next
// Rebuild() (a curve never built builds on its first query). The table keeps
// the points it was built from in the curve's space, so a local curve still
// follows its object between rebuilds.
// Distances are world units along the curve, exact to about 1e-4; a percent
// is a distance divided by the length (0..1).
// Template fields: "space" ("Local" or "World"), "curveType" ("CatmullRom",
// "Linear" or "Bezier"; "type" names the component), "closed", "autoUpdate",
// "points": a list of [x, y, z] or {"position": [..], "tangent": [..],
// "tangent2": [..], "normal": [..], "size": n, "color": c}.
class Spline : public Component {
  ENG_COMPONENT(Spline)
 public:
  enum class Space { World, Local };
  enum class Type { CatmullRom, Linear, Bezier };

  // Curves read from templates keep at most this many points.
  static constexpr size_t kMaxLoadedPoints = 4096;

  Space space() const { return space_; }
  // Keeps the points where they are in the world, re-expressed in the new space.
  void SetSpace(Space s);
  Type type() const { return type_; }
  void SetType(Type t);
  bool closed() const { return closed_; }
  void SetClosed(bool c);
  bool autoUpdate() const { return autoUpdate_; }
  void SetAutoUpdate(bool on) { autoUpdate_ = on; }

  int pointCount() const { return static_cast<int>(points_.size()); }
  std::vector<SplinePoint> GetPoints(Space in = Space::World) const;
  SplinePoint GetPoint(int index, Space in = Space::World) const;  // default point when out of range
  void SetPoints(const std::vector<SplinePoint>& points, Space in = Space::World);
  void SetPoint(int index, const SplinePoint& p, Space in = Space::World);  // index must exist

  // Builds the table from the current points now (also regenerates the
  // SplineMesh on this object). A table that would come out the same (no
  // point, space, type or closing changed, and for a local curve the same
  // world metric to the bit) is kept.
  void Rebuild();
  uint32_t version() const { return version_; }  // counts rebuilds
  // Changes whenever the table's contents change.
  uint64_t tableSerial() const { return tableSerial_; }

  float Length() const;
  SplineSample EvaluateDistance(float distance) const;  // clamped to 0..Length()
  SplineSample EvaluatePercent(double percent) const;   // clamped to 0..1
  // The point of the curve nearest to a world point.
  SplineSample Project(const Vec3& worldPoint) const;

  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  struct Table {
    std::vector<SplinePoint> points;  // in `space`
    Space space = Space::Local;
    Type type = Type::CatmullRom;
    bool closed = false;
    int segments = 0;
    std::vector<Vec3> terms;       // Catmull-Rom: four per segment, worked out once
    std::vector<double> distance;  // at parameter k / kSteps
    std::vector<Vec3> position;    // curve space, at the same parameters (made on first use)
    bool positionsKnown = false;
    glm::mat3 metric{1.0f};        // squared lengths of local vectors in world units
    double length = 0;
  };
  void Changed();
  bool TableCurrent() const;
  void BuildTable() const;
  static void FillPositions(Table& t);
  const Table& Current() const;                 // brought up to date
  const Table& Built(glm::mat4& toWorld) const;  // the same, with the curve space's matrix
  void Measure(Table& t, const glm::mat3& metric) const;
  glm::mat4 ToWorld(Space s) const;
  SplineSample SampleAt(const Table& t, double u, const glm::mat4& m) const;
  double ParamAt(const Table& t, double distance) const;
  double DistanceAtParam(const Table& t, double u) const;
  SplinePoint Convert(const SplinePoint& p, Space from, Space to) const;

  std::vector<SplinePoint> points_;
  Space space_ = Space::Local;
  Type type_ = Type::CatmullRom;
  bool closed_ = false;
  bool autoUpdate_ = true;
  uint32_t version_ = 0;
  mutable Table table_;
  mutable bool built_ = false;
  mutable bool stale_ = true;  // points, space, type or closing changed since the table was built
  mutable uint64_t tableSerial_ = 0;
  // The world metric was last compared with the table's at this transform count.
  mutable bool metricChecked_ = false;
  mutable uint64_t metricStamp_ = 0;
};

}  // namespace eng
