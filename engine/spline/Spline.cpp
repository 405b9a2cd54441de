#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/spline/ArcLengthCache.h"
#include "engine/spline/SplineMesh.h"

namespace eng {
ENG_REGISTER_COMPONENT(Spline);

namespace {
// Parameter steps per segment of the distance table. Lengths come from
// Gauss-Legendre quadrature over each step, so they are exact to float
// precision for any reasonable curve; the steps only bound the search.
constexpr int kSteps = 64;

constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

glm::mat3 Metric(const glm::mat4& m) {
  glm::mat3 a(m);
  return glm::transpose(a) * a;
}

bool NearlyEqual(const glm::mat3& a, const glm::mat3& b) {
  float scale = 0, diff = 0;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      scale = std::max(scale, std::abs(b[c][r]));
      diff = std::max(diff, std::abs(a[c][r] - b[c][r]));
    }
  return diff <= 1e-5f * std::max(scale, 1.0f);
}

Vec3 TransformPoint(const glm::mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }
}  // namespace

// ---- curve shape (in the table's own space) ----

namespace {
struct Curve {
  const std::vector<SplinePoint>& pts;
  Spline::Type type;
  bool closed;
  int segments;
  // Catmull-Rom terms per segment (2 p1, a, b, c as in Position), or null.
  const Vec3* terms = nullptr;

  int Next(int i) const { return (i + 1) % static_cast<int>(pts.size()); }

  // Catmull-Rom neighbours; an open end is extended by reflecting its
  // neighbour, so the curve leaves an end along the line to the next point.
  Vec3 Ctrl(int i) const {
    int n = static_cast<int>(pts.size());
    if (closed) return pts[((i % n) + n) % n].position;
    if (i < 0) return 2.0f * pts[0].position - pts[1].position;
    if (i >= n) return 2.0f * pts[n - 1].position - pts[n - 2].position;
    return pts[i].position;
  }

  void Split(double u, int& seg, float& t) const {
    u = std::clamp(u, 0.0, static_cast<double>(segments));
    // u is not negative here: truncating is flooring.
    seg = std::min(static_cast<int>(u), segments - 1);
    t = static_cast<float>(u - seg);
  }

  Vec3 Position(double u) const {
    int i;
    float t;
    Split(u, i, t);
    int j = Next(i);
    switch (type) {
      case Spline::Type::Linear: return pts[i].position + (pts[j].position - pts[i].position) * t;
      case Spline::Type::Bezier: {
        float s = 1 - t;
        return s * s * s * pts[i].position + 3 * s * s * t * pts[i].tangent2 + 3 * s * t * t * pts[j].tangent +
               t * t * t * pts[j].position;
      }
      case Spline::Type::CatmullRom:
      default: {
        if (terms) {
          // The same operations on the same terms, so the same bits.
          const Vec3* q = terms + 4 * i;
          return 0.5f * (q[0] + q[1] * t + q[2] * (t * t) + q[3] * (t * t * t));
        }
        Vec3 p0 = Ctrl(i - 1), p1 = Ctrl(i), p2 = Ctrl(i + 1), p3 = Ctrl(i + 2);
        return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (t * t) +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * (t * t * t));
      }
    }
  }

  Vec3 Derivative(double u) const {
    int i;
    float t;
    Split(u, i, t);
    int j = Next(i);
    switch (type) {
      case Spline::Type::Linear: return pts[j].position - pts[i].position;
      case Spline::Type::Bezier: {
        float s = 1 - t;
        return 3 * s * s * (pts[i].tangent2 - pts[i].position) + 6 * s * t * (pts[j].tangent - pts[i].tangent2) +
               3 * t * t * (pts[j].position - pts[j].tangent);
      }
      case Spline::Type::CatmullRom:
      default: {
        if (terms) {
          const Vec3* q = terms + 4 * i;
          return 0.5f * (q[1] + q[2] * (2 * t) + q[3] * (3 * t * t));
        }
        Vec3 p0 = Ctrl(i - 1), p1 = Ctrl(i), p2 = Ctrl(i + 1), p3 = Ctrl(i + 2);
        return 0.5f * ((p2 - p0) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (2 * t) +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * (3 * t * t));
      }
    }
  }

  // Direction of travel, also where the derivative vanishes (Bezier handles
  // on their points, repeated points).
  Vec3 Direction(double u) const {
    Vec3 d = Derivative(u);
    if (glm::dot(d, d) > 1e-12f) return d;
    double h = 1e-3;
    d = Position(std::min(u + h, double(segments))) - Position(std::max(u - h, 0.0));
    if (glm::dot(d, d) <= 1e-24f) {
      int i;
      float t;
      Split(u, i, t);
      d = pts[Next(i)].position - pts[i].position;
    }
    float len = glm::length(d);
    return len > 1e-20f ? d / len : d;
  }

  template <class F>
  auto Blend(double u, F get) const {
    int i;
    float t;
    Split(u, i, t);
    return get(pts[i]) * (1 - t) + get(pts[Next(i)]) * t;
  }
};

Curve CurveOf(const std::vector<SplinePoint>& pts, Spline::Type type, bool closed, int segments,
             const std::vector<Vec3>& terms) {
  return Curve{pts, type, closed, segments, terms.size() == size_t(4) * segments && segments > 0 ? terms.data() : nullptr};
}

// The Catmull-Rom terms of every segment, for Curve::terms.
void CatmullRomTerms(const Curve& c, std::vector<Vec3>& out) {
  out.clear();
  if (c.type != Spline::Type::CatmullRom || c.segments <= 0) return;
  out.reserve(size_t(4) * c.segments);
  for (int i = 0; i < c.segments; ++i) {
    Vec3 p0 = c.Ctrl(i - 1), p1 = c.Ctrl(i), p2 = c.Ctrl(i + 1), p3 = c.Ctrl(i + 2);
    out.push_back(2.0f * p1);
    out.push_back(p2 - p0);
    out.push_back(2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3);
    out.push_back(3.0f * p1 - p0 - 3.0f * p2 + p3);
  }
}

double Speed(const Curve& c, const glm::mat3& metric, double u) {
  Vec3 d = c.Derivative(u);
  return std::sqrt(std::max(0.0f, glm::dot(d, metric * d)));
}

// Within one table step the speed is nearly constant: three points do.
double IntegrateShort(const Curve& c, const glm::mat3& metric, double a, double b) {
  if (b <= a) return 0;
  const double x = 0.7745966692414834;
  double half = 0.5 * (b - a), mid = 0.5 * (a + b);
  return half * (8.0 / 9.0 * Speed(c, metric, mid) +
                 5.0 / 9.0 * (Speed(c, metric, mid - half * x) + Speed(c, metric, mid + half * x)));
}

double Integrate(const Curve& c, const glm::mat3& metric, double a, double b) {
  if (b <= a) return 0;
  double half = 0.5 * (b - a), mid = 0.5 * (a + b), sum = 0;
  for (int k = 0; k < 5; ++k) sum += kGaussW[k] * Speed(c, metric, mid + half * kGaussX[k]);
  return sum * half;
}
}  // namespace

// ---- table ----

glm::mat4 Spline::ToWorld(Space s) const {
  if (s == Space::Local && owner_) return transform().localToWorldMatrix();
  return glm::mat4(1.0f);
}

namespace {
// The Catmull-Rom derivative of one segment with its neighbour terms worked
// out once: the same float operations as Curve::Derivative, in the same
// order, so the same bits.
struct CatmullRomSegment {
  Vec3 a, b, c;
  CatmullRomSegment(const Curve& cv, int i) {
    Vec3 p0 = cv.Ctrl(i - 1), p1 = cv.Ctrl(i), p2 = cv.Ctrl(i + 1), p3 = cv.Ctrl(i + 2);
    a = p2 - p0;
    b = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    c = 3.0f * p1 - p0 - 3.0f * p2 + p3;
  }
  Vec3 Derivative(float t) const { return 0.5f * (a + b * (2 * t) + c * (3 * t * t)); }
};

bool IsIdentity(const glm::mat3& m) { return m == glm::mat3(1.0f); }

// Where the Gauss points of one segment's table steps fall: point g of step
// j (k = i * kSteps + j) at [g * kSteps + j], as Curve::Split gives it, which
// for a point inside segment i is float(u - i) whatever the curve.
struct SegmentParams {
  float t[5 * kSteps];
  bool inside = true;  // every point lies in segment i (always, but for a curve of 2^40 steps)

  explicit SegmentParams(int i) {
    for (int j = 0; j < kSteps; ++j) {
      int k = i * kSteps + j;
      double a = double(k) / kSteps, b = double(k + 1) / kSteps;
      double half = 0.5 * (b - a), mid = 0.5 * (a + b);
      for (int g = 0; g < 5; ++g) {
        double u = mid + half * kGaussX[g];
        inside = inside && u >= i && u < i + 1;
        t[g * kSteps + j] = static_cast<float>(u - i);
      }
    }
  }
};

// The first segments' parameters, worked out once: curves of the game have fewer.
constexpr int kKnownSegments = 64;
const SegmentParams& KnownParams(int i) {
  static const std::vector<SegmentParams> known = [] {
    std::vector<SegmentParams> v;
    v.reserve(kKnownSegments);
    for (int s = 0; s < kKnownSegments; ++s) v.emplace_back(s);
    return v;
  }();
  return known[i];
}

// The running distance table of a Catmull-Rom curve: each step's length is
// the five-point Gauss-Legendre sum of Integrate over [k, k+1] / kSteps, in
// the same float and double operations in the same order, so the same bits.
// The speeds of one segment's 5 * kSteps points are worked out four at a time
// where the CPU can.
class CatmullRomSteps {
 public:
  CatmullRomSteps(const Curve& cv, const glm::mat3& metric)
      : cv_(cv), metric_(metric), identity_(IsIdentity(metric)) {}

  void Fill(std::vector<double>& distance) const {
    constexpr int kPoints = kSteps * 5;
    float speed[kPoints];
    for (int i = 0; i < cv_.segments; ++i) {
      const CatmullRomSegment sg(cv_, i);
      std::unique_ptr<SegmentParams> own;
      if (i >= kKnownSegments) own = std::make_unique<SegmentParams>(i);
      const SegmentParams& P = own ? *own : KnownParams(i);
      if (P.inside) {
        int p = 0;
#if defined(__SSE2__)
        for (; p + 4 <= kPoints; p += 4) Speeds4(sg, &P.t[p], &speed[p]);
#endif
        for (; p < kPoints; ++p) speed[p] = Speed(sg, P.t[p]);
      } else {
        for (int j = 0; j < kSteps; ++j) {
          int k = i * kSteps + j;
          double a = double(k) / kSteps, b = double(k + 1) / kSteps;
          double half = 0.5 * (b - a), mid = 0.5 * (a + b);
          for (int g = 0; g < 5; ++g) {
            int seg;
            float t;
            cv_.Split(mid + half * kGaussX[g], seg, t);
            speed[g * kSteps + j] = Speed(seg == i ? sg : CatmullRomSegment(cv_, seg), t);
          }
        }
      }
      double* out = &distance[size_t(i) * kSteps];
#if defined(__SSE2__)
      // Two steps at a time: the sums in the same order, lane by lane.
      static_assert(kSteps % 2 == 0);
      for (int j = 0; j < kSteps; j += 2) {
        __m128d sum = _mm_setzero_pd();
        for (int g = 0; g < 5; ++g) {
          const float* sp = &speed[g * kSteps + j];
          sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(kGaussW[g]), _mm_set_pd(sp[1], sp[0])));
        }
        double sums[2];
        _mm_storeu_pd(sums, sum);
        for (int l = 0; l < 2; ++l) {
          int k = i * kSteps + j + l;
          double a = double(k) / kSteps, b = double(k + 1) / kSteps;
          out[j + l + 1] = out[j + l] + sums[l] * (0.5 * (b - a));
        }
      }
#else
      for (int j = 0; j < kSteps; ++j) {
        int k = i * kSteps + j;
        double a = double(k) / kSteps, b = double(k + 1) / kSteps;
        double half = 0.5 * (b - a), sum = 0;
        for (int g = 0; g < 5; ++g) sum += kGaussW[g] * speed[g * kSteps + j];
        out[j + 1] = out[j] + sum * half;
      }
#endif
    }
  }

 private:
  float Speed(const CatmullRomSegment& sg, float t) const {
    Vec3 d = sg.Derivative(t);
    // Times the identity each component comes back as it was (but for the
    // sign of a zero, which a sum of squares does not see).
    float q = identity_ ? glm::dot(d, d) : glm::dot(d, metric_ * d);
    return std::sqrt(std::max(0.0f, q));
  }

#if defined(__SSE2__)
  // Speed() at four parameters of one segment, lane by lane the same operations.
  void Speeds4(const CatmullRomSegment& sg, const float* t, float* out) const {
    const __m128 tt = _mm_loadu_ps(t);
    const __m128 twoT = _mm_mul_ps(_mm_set1_ps(2.0f), tt);
    const __m128 threeTT = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(3.0f), tt), tt);
    const __m128 halfV = _mm_set1_ps(0.5f);
    auto component = [&](float a, float b, float c) {
      __m128 v = _mm_add_ps(_mm_set1_ps(a), _mm_mul_ps(_mm_set1_ps(b), twoT));
      v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(c), threeTT));
      return _mm_mul_ps(halfV, v);
    };
    const __m128 dx = component(sg.a.x, sg.b.x, sg.c.x);
    const __m128 dy = component(sg.a.y, sg.b.y, sg.c.y);
    const __m128 dz = component(sg.a.z, sg.b.z, sg.c.z);
    __m128 q;
    if (identity_) {
      q = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    } else {
      const glm::mat3& m = metric_;
      auto row = [&](int r) {
        __m128 v = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[0][r]), dx), _mm_mul_ps(_mm_set1_ps(m[1][r]), dy));
        return _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(m[2][r]), dz));
      };
      const __m128 mx = row(0), my = row(1), mz = row(2);
      q = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, mx), _mm_mul_ps(dy, my)), _mm_mul_ps(dz, mz));
    }
    // max(q, 0) keeps 0 for a NaN or a negative zero, as std::max(0.0f, q) does.
    _mm_storeu_ps(out, _mm_sqrt_ps(_mm_max_ps(q, _mm_setzero_ps())));
  }
#endif

  const Curve& cv_;
  const glm::mat3& metric_;
  const bool identity_;
};
}  // namespace

namespace {
// What a distance table is measured from, byte for byte: the kind of curve,
// its closing, the metric and the control points (with their handles where
// the curve runs through them).
std::string MeasureKey(const std::vector<SplinePoint>& pts, Spline::Type type, bool closed, const glm::mat3& metric) {
  const bool handles = type == Spline::Type::Bezier;
  std::string key;
  key.reserve(2 + sizeof(metric) + pts.size() * sizeof(Vec3) * (handles ? 3 : 1));
  key.push_back(static_cast<char>(type));
  key.push_back(closed ? 1 : 0);
  auto add = [&](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
  add(metric);
  for (const SplinePoint& p : pts) {
    add(p.position);
    if (handles) {
      add(p.tangent);
      add(p.tangent2);
    }
  }
  return key;
}
}  // namespace

void Spline::Measure(Table& t, const glm::mat3& metric) const {
  t.metric = metric;
  int n = t.segments * kSteps;
  if (n <= 0) {
    t.distance.assign(1, 0.0);
    t.length = 0.0;
    return;
  }
  // Pieces of road are laid again and again at the headings they had before:
  // their tables are measured once.
  ArcLengthCache& cache = ArcLengthCache::ForThisThread();
  const std::string key = MeasureKey(t.points, t.type, t.closed, metric);
  if (const std::vector<double>* known = cache.Find(key)) {
    t.distance = *known;
  } else {
    Curve c = CurveOf(t.points, t.type, t.closed, t.segments, t.terms);
    t.distance.assign(n + 1, 0.0);
    if (t.type == Type::CatmullRom) {
      CatmullRomSteps(c, metric).Fill(t.distance);
    } else {
      for (int k = 0; k < n; ++k)
        t.distance[k + 1] = t.distance[k] + Integrate(c, metric, double(k) / kSteps, double(k + 1) / kSteps);
    }
    cache.Put(key, t.distance);
  }
  t.length = t.distance[n];
}

// The positions table serves only the nearest-point search: it is made on
// the first one after a build.
void Spline::FillPositions(Table& t) {
  Curve c = CurveOf(t.points, t.type, t.closed, t.segments, t.terms);
  int steps = t.segments * kSteps;
  t.position.resize(t.segments > 0 ? steps + 1 : 0);
  for (int k = 0; k <= steps && t.segments > 0; ++k) t.position[k] = c.Position(double(k) / kSteps);
  t.positionsKnown = true;
}

void Spline::BuildTable() const {
  Table t;
  t.points = points_;
  t.space = space_;
  t.type = type_;
  t.closed = closed_;
  int n = static_cast<int>(points_.size());
  t.segments = n < 2 ? 0 : (closed_ ? n : n - 1);
  CatmullRomTerms(CurveOf(t.points, t.type, t.closed, t.segments, t.terms), t.terms);
  Measure(t, space_ == Space::Local ? Metric(ToWorld(Space::Local)) : glm::mat3(1.0f));
  table_ = std::move(t);
  metricChecked_ = false;
  built_ = true;
  stale_ = false;
  ++tableSerial_;
}

bool Spline::TableCurrent() const {
  if (!built_ || stale_) return false;
  if (table_.space != Space::Local) return true;
  // The table is a function of the points and this metric alone: the same
  // bits give the same table.
  glm::mat3 g = Metric(ToWorld(Space::Local));
  return std::memcmp(&g, &table_.metric, sizeof(g)) == 0;
}

void Spline::Rebuild() {
  if (!TableCurrent()) BuildTable();
  ++version_;
  if (owner_)
    for (auto* m : owner_->GetComponents<SplineMesh>()) m->Rebuild();
}

const Spline::Table& Spline::Current() const {
  if (!built_) BuildTable();
  // Lengths are world lengths: a local curve whose object was scaled is
  // measured again (moving or turning it changes nothing). The answer holds
  // until the object or one of its parents changes.
  if (autoUpdate_ && table_.space == Space::Local && table_.segments > 0 &&
      (!owner_ || !metricChecked_ || transform().ChangedSince(metricStamp_))) {
    glm::mat3 g = Metric(ToWorld(Space::Local));
    if (!NearlyEqual(g, table_.metric)) {
      Measure(table_, g);
      ++tableSerial_;
    }
    metricChecked_ = true;
    metricStamp_ = Transform::changeCount();
  }
  return table_;
}

const Spline::Table& Spline::Built(glm::mat4& toWorld) const {
  const Table& t = Current();
  toWorld = ToWorld(t.space);
  return t;
}

double Spline::ParamAt(const Table& t, double d) const {
  if (t.segments == 0) return 0;
  Curve c = CurveOf(t.points, t.type, t.closed, t.segments, t.terms);
  const auto& D = t.distance;
  int n = static_cast<int>(D.size()) - 1;
  d = std::clamp(d, 0.0, t.length);
  int k = static_cast<int>(std::upper_bound(D.begin(), D.end(), d) - D.begin()) - 1;
  k = std::clamp(k, 0, n - 1);
  double u0 = double(k) / kSteps, u1 = double(k + 1) / kSteps;
  double s0 = D[k], s1 = D[k + 1];
  double u = s1 > s0 ? u0 + (d - s0) / (s1 - s0) * (u1 - u0) : u0;
  double speed = Speed(c, t.metric, u);
  if (speed > 1e-9) u = std::clamp(u - (s0 + IntegrateShort(c, t.metric, u0, u) - d) / speed, u0, u1);
  return u;
}

double Spline::DistanceAtParam(const Table& t, double u) const {
  if (t.segments == 0) return 0;
  Curve c = CurveOf(t.points, t.type, t.closed, t.segments, t.terms);
  int n = static_cast<int>(t.distance.size()) - 1;
  u = std::clamp(u, 0.0, double(t.segments));
  int k = std::min(static_cast<int>(u * kSteps), n - 1);
  return std::min(t.distance[k] + IntegrateShort(c, t.metric, double(k) / kSteps, u), t.length);
}

SplineSample Spline::SampleAt(const Table& t, double u, const glm::mat4& m) const {
  SplineSample s;
  glm::mat3 m3(m);
  Vec3 local(0), dir(0, 0, 1), normal(0, 1, 0);
  if (t.segments > 0) {
    Curve c = CurveOf(t.points, t.type, t.closed, t.segments, t.terms);
    local = c.Position(u);
    dir = c.Direction(u);
    normal = c.Blend(u, [](const SplinePoint& p) { return p.normal; });
    s.size = c.Blend(u, [](const SplinePoint& p) { return p.size; });
    Vec4 col = c.Blend(u, [](const SplinePoint& p) { return Vec4(p.color.r, p.color.g, p.color.b, p.color.a); });
    s.color = {col.r, col.g, col.b, col.a};
  } else if (!t.points.empty()) {
    local = t.points[0].position;
    normal = t.points[0].normal;
    s.size = t.points[0].size;
    s.color = t.points[0].color;
  }
  s.position = TransformPoint(m, local);
  Vec3 f = Normalized(m3 * dir);
  if (f == Vec3(0)) f = Vec3(0, 0, 1);
  Vec3 n = m3 * normal;
  Vec3 up = n - f * glm::dot(n, f);
  s.rotation = glm::length(up) > 1e-5f ? LookRotation(f, up) : LookRotation(f);
  s.forward = f;
  s.up = s.rotation * Vec3(0, 1, 0);
  s.right = s.rotation * Vec3(1, 0, 0);
  return s;
}

float Spline::Length() const { return static_cast<float>(Current().length); }

SplineSample Spline::EvaluateDistance(float distance) const {
  glm::mat4 m;
  const Table& t = Built(m);
  double d = std::isfinite(distance) ? std::clamp(double(distance), 0.0, t.length) : 0.0;
  SplineSample s = SampleAt(t, ParamAt(t, d), m);
  s.distance = static_cast<float>(d);
  s.percent = t.length > 0 ? d / t.length : 0.0;
  return s;
}

SplineSample Spline::EvaluatePercent(double percent) const {
  glm::mat4 m;
  const Table& t = Built(m);
  double p = std::isfinite(percent) ? std::clamp(percent, 0.0, 1.0) : 0.0;
  return EvaluateDistance(static_cast<float>(p * t.length));
}

SplineSample Spline::Project(const Vec3& q) const {
  glm::mat4 m;
  const Table& t = Built(m);
  if (t.segments == 0) return SampleAt(t, 0, m);
  if (!t.positionsKnown) FillPositions(table_);
  Curve c = CurveOf(t.points, t.type, t.closed, t.segments, t.terms);
  auto dist2 = [&](double u) {
    Vec3 d = TransformPoint(m, c.Position(u)) - q;
    return glm::dot(d, d);
  };
  int n = static_cast<int>(t.position.size()) - 1;
  int best = 0;
  float bestD = std::numeric_limits<float>::infinity();
  for (int k = 0; k <= n; ++k) {
    Vec3 d = TransformPoint(m, t.position[k]) - q;
    float dd = glm::dot(d, d);
    if (dd < bestD) {
      bestD = dd;
      best = k;
    }
  }
  // Golden-section search over the steps either side of the nearest sample.
  double lo = double(std::max(best - 1, 0)) / kSteps, hi = double(std::min(best + 1, n)) / kSteps;
  const double g = 0.6180339887498949;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = dist2(x1), f2 = dist2(x2);
  for (int it = 0; it < 40; ++it) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = dist2(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = dist2(x2);
    }
  }
  // Squared distances are too flat at the minimum for float precision:
  // finish with Gauss-Newton on the foot-of-perpendicular condition.
  double range0 = double(std::max(best - 1, 0)) / kSteps, range1 = double(std::min(best + 1, n)) / kSteps;
  double u = 0.5 * (lo + hi);
  glm::mat3 m3(m);
  for (int it = 0; it < 3; ++it) {
    Vec3 d = m3 * c.Derivative(u);
    float dd = glm::dot(d, d);
    if (dd < 1e-12f) break;
    Vec3 off = q - TransformPoint(m, c.Position(u));
    u = std::clamp(u + double(glm::dot(off, d)) / dd, range0, range1);
  }
  SplineSample s = SampleAt(t, u, m);
  double d = DistanceAtParam(t, u);
  s.distance = static_cast<float>(d);
  s.percent = t.length > 0 ? d / t.length : 0.0;
  return s;
}

// ---- points ----

SplinePoint Spline::Convert(const SplinePoint& p, Space from, Space to) const {
  if (from == to || !owner_) return p;
  glm::mat4 m = transform().localToWorldMatrix();
  if (from == Space::World) m = glm::inverse(m);
  SplinePoint q = p;
  q.position = TransformPoint(m, p.position);
  q.tangent = TransformPoint(m, p.tangent);
  q.tangent2 = TransformPoint(m, p.tangent2);
  Vec3 n = glm::mat3(m) * p.normal;
  if (glm::length(n) > 1e-6f) q.normal = glm::normalize(n);
  return q;
}

std::vector<SplinePoint> Spline::GetPoints(Space in) const {
  std::vector<SplinePoint> out;
  out.reserve(points_.size());
  for (const auto& p : points_) out.push_back(Convert(p, space_, in));
  return out;
}

SplinePoint Spline::GetPoint(int index, Space in) const {
  if (index < 0 || index >= pointCount()) return SplinePoint();
  return Convert(points_[index], space_, in);
}

void Spline::SetPoints(const std::vector<SplinePoint>& points, Space in) {
  points_.clear();
  points_.reserve(points.size());
  for (const auto& p : points) points_.push_back(Convert(p, in, space_));
  Changed();
}

void Spline::SetPoint(int index, const SplinePoint& p, Space in) {
  if (index < 0 || index >= pointCount()) {
    log::Warning("Spline on " + (owner_ ? owner_->name() : std::string("?")) + ": no point " +
                 std::to_string(index) + " to set (it has " + std::to_string(pointCount()) + ")");
    return;
  }
  points_[index] = Convert(p, in, space_);
  Changed();
}

void Spline::SetSpace(Space s) {
  if (s == space_) return;
  for (auto& p : points_) p = Convert(p, space_, s);
  space_ = s;
  Changed();
}

void Spline::SetType(Type t) {
  if (t == type_) return;
  type_ = t;
  Changed();
}

void Spline::SetClosed(bool c) {
  if (c == closed_) return;
  closed_ = c;
  Changed();
}

void Spline::Changed() {
  stale_ = true;
  if (autoUpdate_) Rebuild();
}

// ---- template ----

void Spline::Load(const nlohmann::json& f, LoadContext& ctx) {
  std::string text;
  if (fields::Read(f, "space", text, &ctx)) {
    if (text == "Local") space_ = Space::Local;
    else if (text == "World") space_ = Space::World;
    else ctx.Warn("spline space \"" + text + "\" should be \"Local\" or \"World\"");
  }
  if (fields::Read(f, "curveType", text, &ctx)) {
    if (text == "CatmullRom") type_ = Type::CatmullRom;
    else if (text == "Linear") type_ = Type::Linear;
    else if (text == "Bezier") type_ = Type::Bezier;
    else ctx.Warn("spline type \"" + text + "\" should be \"CatmullRom\", \"Linear\" or \"Bezier\"");
  }
  fields::Read(f, "closed", closed_, &ctx);
  fields::Read(f, "autoUpdate", autoUpdate_, &ctx);
  auto it = f.find("points");
  if (it != f.end()) {
    if (!it->is_array()) {
      ctx.Warn("spline \"points\" should be a list");
    } else {
      std::vector<SplinePoint> pts;
      auto inRange = [](const Vec3& v) {
        auto ok = [](float x) { return std::isfinite(x) && std::fabs(x) <= Prefab::kMaxCoordinate; };
        return ok(v.x) && ok(v.y) && ok(v.z);
      };
      if (it->size() > kMaxLoadedPoints)
        ctx.Warn("a spline has " + std::to_string(it->size()) + " points, more than the limit of " +
                 std::to_string(kMaxLoadedPoints) + "; the rest are dropped");
      for (const auto& e : *it) {
        if (pts.size() >= kMaxLoadedPoints) break;
        Vec3 v;
        if (fields::ToVec3(e, v)) {
          if (!inRange(v)) {
            ctx.Warn("a spline point lies outside the limit of 100000 units: " + e.dump());
            continue;
          }
          pts.emplace_back(v);
          continue;
        }
        if (!e.is_object() || !fields::Read(e, "position", v, &ctx)) {
          ctx.Warn("a spline point should be [x, y, z] or an object with a \"position\": " + e.dump());
          continue;
        }
        SplinePoint p(v);
        fields::Read(e, "tangent", p.tangent, &ctx);
        fields::Read(e, "tangent2", p.tangent2, &ctx);
        if (!inRange(p.position) || !inRange(p.tangent) || !inRange(p.tangent2)) {
          ctx.Warn("a spline point lies outside the limit of 100000 units: " + e.dump());
          continue;
        }
        if (fields::Read(e, "normal", v, &ctx)) p.normal = glm::length(v) > 1e-6f ? glm::normalize(v) : Vec3(0, 1, 0);
        fields::Read(e, "size", p.size, &ctx);
        fields::Read(e, "color", p.color, &ctx);
        pts.push_back(p);
      }
      points_ = std::move(pts);
    }
  }
  built_ = false;
  stale_ = true;
}

}  // namespace eng
