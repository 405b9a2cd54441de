#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/ArcLengthCache.h"
#include "engine/spline/Spline.h"

using namespace eng;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything a curve answers along its length, bit for bit.
std::vector<float> Answers(const Spline& s) {
  std::vector<float> out{s.Length()};
  for (float f : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
    SplineSample p = s.EvaluateDistance(s.Length() * f);
    out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.forward.x, p.forward.y, p.forward.z, p.distance});
  }
  return out;
}

void ExpectSameBits(const std::vector<float>& a, const std::vector<float>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameBits(a[i], b[i])) << what << ": answer " << i << " " << a[i] << " vs " << b[i];
}

struct CurveCase {
  const char* what;
  Spline::Type type;
  bool closed;
  Vec3 scale;
  Vec3 euler;
  Vec3 handle;  // added to every Bezier handle
};

class ArcLengthCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ArcLengthCache::ForThisThread().Clear(); }
  void TearDown() override { ArcLengthCache::ForThisThread().Clear(); }

  World world;
  Spline* Make(const CurveCase& c) {
    GameObject* go = world.CreateObject(c.what);
    go->transform().SetPosition(Vec3(3, -1, 7));
    go->transform().SetEulerAngles(c.euler);
    go->transform().SetLocalScale(c.scale);
    auto* s = go->AddComponent<Spline>();
    s->SetAutoUpdate(false);
    s->SetType(c.type);
    s->SetClosed(c.closed);
    std::vector<SplinePoint> pts;
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 0.5f, 6), Vec3(-1, 1, 12), Vec3(0, 0, 20)}) {
      SplinePoint q(p);
      q.tangent = p + Vec3(0, 0, -2) + c.handle;
      q.tangent2 = p + Vec3(0, 0, 2) + c.handle;
      pts.push_back(q);
    }
    s->SetPoints(pts, Spline::Space::Local);
    s->Rebuild();
    return s;
  }
};

// Curves that share control points but differ in what their length depends
// on (kind, closing, world scale, turn, handles) each get their own table: a
// curve answers bit for bit as it does measured with nothing cached, also
// when it comes after all the others and when it comes again.
TEST_F(ArcLengthCacheTest, ATableFoundIsTheOneMeasuredAfreshAndOnlyForTheSameCurve) {
  const CurveCase cases[] = {
      {"catmull-rom", Spline::Type::CatmullRom, false, Vec3(1), Vec3(0), Vec3(0)},
      {"turned", Spline::Type::CatmullRom, false, Vec3(1), Vec3(0, 37, 0), Vec3(0)},
      {"scaled", Spline::Type::CatmullRom, false, Vec3(1.5f), Vec3(0), Vec3(0)},
      {"stretched", Spline::Type::CatmullRom, false, Vec3(1, 1, 2), Vec3(0, 37, 0), Vec3(0)},
      {"closed", Spline::Type::CatmullRom, true, Vec3(1), Vec3(0), Vec3(0)},
      {"linear", Spline::Type::Linear, false, Vec3(1), Vec3(0), Vec3(0)},
      {"bezier", Spline::Type::Bezier, false, Vec3(1), Vec3(0), Vec3(0)},
      {"bezier, other handles", Spline::Type::Bezier, false, Vec3(1), Vec3(0), Vec3(1, 0, 0)},
  };
  // What each curve answers measured with nothing cached.
  std::vector<std::vector<float>> fresh;
  for (const CurveCase& c : cases) {
    ArcLengthCache::ForThisThread().Clear();
    fresh.push_back(Answers(*Make(c)));
  }
  // All measured one after the other, each twice: the later ones and the
  // second of each may be served from the cache.
  ArcLengthCache::ForThisThread().Clear();
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(cases); ++i)
      ExpectSameBits(Answers(*Make(cases[i])), fresh[i], std::string(cases[i].what) + ", round " + std::to_string(round));
}

std::vector<double> Table(size_t n, double step) {
  std::vector<double> t(n);
  for (size_t i = 0; i < n; ++i) t[i] = step * static_cast<double>(i);
  return t;
}

TEST(ArcLengthCacheBudget, TheLeastRecentlyUsedTablesGoPastTheBudget) {
  const std::vector<double> table = Table(100, 0.5);
  ArcLengthCache probe(size_t(1) << 20);
  probe.Put("a", table);
  const size_t one = probe.bytes();
  ASSERT_GT(one, table.size() * sizeof(double));

  ArcLengthCache cache(2 * one + one / 2);  // room for two
  cache.Put("a", table);
  cache.Put("b", Table(100, 1.0));
  ASSERT_NE(cache.Find("a"), nullptr);  // "a" is now the most recent
  cache.Put("c", Table(100, 2.0));
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_EQ(cache.Find("b"), nullptr);
  ASSERT_NE(cache.Find("c"), nullptr);
  EXPECT_EQ((*cache.Find("c"))[1], 2.0);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_LE(cache.bytes(), cache.budget());

  // A key put again holds the new table, counted once.
  cache.Put("c", Table(100, 3.0));
  EXPECT_EQ((*cache.Find("c"))[1], 3.0);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.bytes(), 2 * one);

  // A table larger than the whole budget is not kept, and pushes nothing out.
  cache.Put("huge", Table(10000, 1.0));
  EXPECT_EQ(cache.Find("huge"), nullptr);
  EXPECT_EQ(cache.size(), 2u);

  cache.Clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  EXPECT_EQ(cache.Find("a"), nullptr);
}

}  // namespace
