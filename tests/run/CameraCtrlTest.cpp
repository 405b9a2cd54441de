/*
 * Drives a CameraCtrl with messages and simulated frames, then checks where the rig and its child
 * camera end up. The rig object carries the world position and facing, while the camera beneath it
 * carries a local offset, so the two are checked apart. Follow and orbit messages only set a
 * target, and the rig moves when frames are run afterwards. A total reset changes the mode and the
 * camera's offset at once, but the rig's own position again waits for a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/core/Camera.h"
#include "game/app/Send.h"
#include "game/player/CameraCtrl.h"
#include "tests/run/RunEnv.h"

using namespace tovrin;

namespace {

// The rig as the scene carries it: the controller with its child camera.
struct CameraRig {
  // Declared first so that the world and the singletons exist before the constructor body builds
  // the rig in them.
  test::RunEnv run;
  // Both pointers are borrowed from objects in the scene and are not deleted here.
  CameraCtrl* cam = nullptr;
  eng::Camera* lens = nullptr;

  CameraRig() {
    nlohmann::json rig = {
        {"name", "CameraCtrl"},
        {"components", {{{"type", "CameraCtrl"}}}},
        {"children", {{{"name", "Main Camera"}, {"tag", "MainCamera"},
                       {"components", {{{"type", "Camera"}, {"fieldOfView", 55}, {"near", 0.5}, {"far", 400}}}}}}}};
    auto prefab = eng::Prefab::FromJson(rig, "test/CameraRig");
    cam = prefab->Instantiate()->GetComponent<CameraCtrl>();
    // A rig without its controller leaves lens null instead of crashing here; the first test
    // asserts both pointers.
    lens = cam ? cam->mainCamera.get() : nullptr;
    Send::SendMsg(SendType::SelectGame);  // as when the game type is set: the Tovrin offset
  }
  // The message takes the point first and the height second, packed in that order.
  void Follow(const eng::Vec3& pos, const eng::Vec3& euler, float height) {
    Send::SendMsg(SendType::SetCameraPos, Objs{PointData(pos, euler), height});
  }
  eng::Vec3 CamLocal() const { return lens->transform().localPosition(); }
};

void ExpectNear(const eng::Vec3& a, const eng::Vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

const eng::Vec3 kOffset{6.7f, 13.15f, -11.18f};

TEST(CameraCtrl, StartsOnAZeroPointWithTheGameTypesOffset) {
  CameraRig r;
  ASSERT_TRUE(r.cam);
  ASSERT_TRUE(r.lens);
  EXPECT_FLOAT_EQ(r.cam->defaultFieldView, 55);
  EXPECT_FLOAT_EQ(r.lens->nearClipPlane(), 0.5f);
  EXPECT_FLOAT_EQ(r.lens->farClipPlane(), 400);
  EXPECT_EQ(eng::Camera::main(), r.lens);
  EXPECT_EQ(r.cam->curType, GameType::Tovrin);
  ExpectNear(r.CamLocal(), kOffset, 1e-5f);
  // Angles are read in the range 0 to 360, so a turn of -7.678 degrees shows as 352.322.
  ExpectNear(r.lens->transform().localEulerAngles(), {9.744f, 352.322f, 0}, 1e-3f);

  // Moved away by hand, the rig must be pulled back by the next frame, which shows that the zero
  // point is really followed and not just the starting place.
  r.cam->transform().SetPosition({4, 5, 6});
  r.run.Frames(1);
  ExpectNear(r.cam->transform().position(), {0, 0, 0}, 1e-6f);
  ExpectNear(r.cam->transform().eulerAngles(), {0, 0, 0}, 1e-4f);
  ExpectNear(r.CamLocal(), kOffset, 1e-5f);
}

TEST(CameraCtrl, WithoutAGameTypeTheCameraSitsAtTheRigOrigin) {
  CameraRig r;
  // The environment starts with the Tovrin type, so it is cleared before the reset that makes the
  // controller choose its offset again.
  r.run.ctrl->curGameType = GameType::None;
  Send::SendMsg(SendType::TotalReset);
  ExpectNear(r.CamLocal(), {0, 0, 0}, 1e-6f);
  ExpectNear(r.lens->transform().localEulerAngles(), {0, 0, 0}, 1e-4f);
}

TEST(CameraCtrl, RigSitsOnThePointAndTheCameraEasesItsHeight) {
  CameraRig r;
  // The height is added to the offset's y alone: 13.15 + 3.36 = 16.51.
  const eng::Vec3 raised = kOffset + eng::Vec3(0, 3.36f, 0);
  r.Follow({10, 2, 30}, {0, 90, 0}, 3.36f);
  r.run.Frames(1);
  ExpectNear(r.cam->transform().position(), {10, 2, 30}, 1e-4f);
  EXPECT_NEAR(r.cam->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_GT(r.CamLocal().y, kOffset.y);  // eased, not jumped
  // After one frame the height lies above 13.15 but below 16.01, so at least half a unit is still
  // to go.
  EXPECT_LT(r.CamLocal().y, raised.y - 0.5f);
  r.run.Frames(29);
  ExpectNear(r.CamLocal(), raised, 0.002f);
  EXPECT_GT(std::abs(r.CamLocal().y - raised.y), 0.0f);  // still approaching after 30 frames
  r.run.Frames(60);
  ExpectNear(r.CamLocal(), raised, 1e-4f);
}

TEST(CameraCtrl, OrbitsTheCentreThirtyDegreesASecondLookingAtIt) {
  CameraRig r;
  const eng::Vec3 centre{2, 1, 3};
  r.Follow({12, 4, 3}, {0, 0, 0}, 0);  // 10 units east of the centre, 3 higher
  // This frame puts the rig on the point before the orbit begins; the radius of 10 expected below
  // is the level distance from there, 12 - 2.
  r.run.Frames(1);
  Send::SendMsg(SendType::SetRotCamera, Objs{centre});
  // Sixty frames make one second of game time, which is half a degree of orbit a frame.
  r.run.Frames(60);

  const eng::Vec3 p = r.cam->transform().position();
  EXPECT_NEAR(p.y, centre.y, 1e-4f);  // at the centre's height
  const float radius = std::hypot(p.x - centre.x, p.z - centre.z);
  EXPECT_NEAR(radius, 10, 1e-3f);
  const float a = 30 * eng::kDeg2Rad;
  // The angle grows from east towards +z: at 30 degrees the rig stands near x = 2 + 8.66 and z = 3
  // + 5.
  ExpectNear(p, {centre.x + 10 * std::cos(a), centre.y, centre.z + 10 * std::sin(a)}, 2e-3f);
  EXPECT_NEAR(r.cam->rotAngle, 30, 1e-3f);
  const eng::Vec3 look = glm::normalize(centre - p);
  ExpectNear(r.cam->transform().forward(), look, 1e-4f);

  // Follow points during the orbit are kept but do not move the rig.
  r.Follow({100, 0, 100}, {0, 0, 0}, 2);
  r.run.Frames(30);
  // Thirty more frames add 15 degrees to the 30 already turned.
  EXPECT_NEAR(r.cam->rotAngle, 45, 1e-3f);
  EXPECT_NEAR(std::hypot(r.cam->transform().position().x - centre.x, r.cam->transform().position().z - centre.z), 10,
              1e-3f);
  ExpectNear(r.cam->targetPoint.pos, {100, 0, 100}, 1e-6f);
  ExpectNear(r.cam->cameraTargetPos, kOffset + eng::Vec3(0, 2, 0), 1e-5f);
  ExpectNear(r.CamLocal(), kOffset, 1e-5f);  // not eased while orbiting

  // A total reset returns to following a zero point.
  Send::SendMsg(SendType::TotalReset);
  EXPECT_EQ(r.cam->moveType, CameraMoveType::Follow);
  EXPECT_EQ(r.cam->rotAngle, 0);
  r.run.Frames(1);
  ExpectNear(r.cam->transform().position(), {0, 0, 0}, 1e-6f);
}

TEST(CameraCtrl, RigWithoutACameraStillFollowsAndReportsTheContentError) {
  // Built without CameraRig, which always supplies a camera. The log capture inside RunEnv must
  // exist before the prefab wakes, or the error would be missed.
  test::RunEnv run;
  auto prefab = eng::Prefab::FromJson({{"name", "Rig"}, {"components", {{{"type", "CameraCtrl"}}}}}, "test/NoCamera");
  auto* cam = prefab->Instantiate()->GetComponent<CameraCtrl>();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(run.logs.Contains(eng::log::Level::Error, "Main Camera"));
  Send::SendMsg(SendType::SetCameraPos, Objs{PointData({1, 2, 3}, {0, 0, 0}), 1.0f});
  run.Frames(1);
  ExpectNear(cam->transform().position(), {1, 2, 3}, 1e-6f);
}

TEST(CameraCtrl, ASecondRigRemovesItselfAndTheFirstKeepsListening) {
  CameraRig r;
  // The pointer is not used after the next frame, as the object may be gone by then.
  auto* extra = r.run.env->world->CreateObject("Another")->AddComponent<CameraCtrl>();
  (void)extra;
  r.run.Frames(1);
  EXPECT_EQ(CameraCtrl::Instance(), r.cam);
  // The first rig must still receive messages, so the second one's leaving may not take the first
  // one's listener with it.
  r.Follow({3, 0, 0}, {0, 0, 0}, 0);
  r.run.Frames(1);
  ExpectNear(r.cam->transform().position(), {3, 0, 0}, 1e-6f);
}

}  // namespace
