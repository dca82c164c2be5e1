// Camera projection against values worked out by hand for a 540 x 960 portrait screen.
#include "engine/gfx/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/gfx/screen.h"

namespace {

// One row of the table: how the camera is placed and set, the world point it is given, and the
// result wanted. A row with an empty rect keeps the ViewportRect defaults, which the expected
// values treat as the whole screen.
struct ProjectionCase {
    const char* what;
    engine::Vec3 cameraPosition;
    engine::Vec3 cameraEuler;
    float fov;
    engine::ViewportRect rect;
    engine::Vec3 world;
    // x and y are pixels counted from the bottom left corner of the screen. z is the distance
    // ahead of the camera in world units, negative behind it.
    engine::Vec3 expected;
};

class CameraTest : public ::testing::Test {
protected:
    // The clock and the screen size are static and outlive a test, so each test starts from a
    // known state and TearDown puts the screen back.
    void SetUp() override {
        engine::Time::Reset();
        engine::Screen::SetSize(540, 960);
    }
    void TearDown() override { engine::Screen::Reset(); }
    engine::Scene scene;
};

// At depth 10 with a 60 degree vertical view the half height is 10 tan 30 = 5.7735 and, at aspect 0.5625,
// the half width is 3.2476: those points land on the screen edges.
TEST_F(CameraTest, WorldToScreenPointMatchesHandValues) {
    const float halfH = 10 * std::tan(glm::radians(30.0f));
    const float halfW = halfH * 540.0f / 960.0f;
    // Offsets scale from the screen centre (270, 480): half of halfW is half of 270 pixels, so x
    // is 270 + 135 = 405. At 90 degrees the half height at depth 10 is 10 tan 45 = 10, so y = 5
    // lands at 480 + 240 = 720. The right half viewport starts at pixel 270 and is 270 wide, which
    // puts its centre at 405.
    const ProjectionCase cases[] = {
        {"centre", {0, 0, 0}, {0, 0, 0}, 60, {}, {0, 0, 10}, {270, 480, 10}},
        {"half way to the top right",
         {0, 0, 0},
         {0, 0, 0},
         60,
         {},
         {halfW / 2, halfH / 2, 10},
         {405, 720, 10}},
        {"bottom left corner", {0, 0, 0}, {0, 0, 0}, 60, {}, {-halfW, -halfH, 10}, {0, 0, 10}},
        {"moved camera", {1, 2, -5}, {0, 0, 0}, 60, {}, {1, 2, 5}, {270, 480, 10}},
        {"turned right: +x is ahead", {0, 0, 0}, {0, 90, 0}, 60, {}, {4, 0, 0}, {270, 480, 4}},
        {"turned right: -z is on the right", {0, 0, 0}, {0, 90, 0}, 60, {}, {10, 0, -halfW}, {540, 480, 10}},
        {"wider view shrinks offsets", {0, 0, 0}, {0, 0, 0}, 90, {}, {0, 5, 10}, {270, 720, 10}},
        {"right half viewport", {0, 0, 0}, {0, 0, 0}, 60, {0.5f, 0, 0.5f, 1}, {0, 0, 10}, {405, 480, 10}},
        {"behind the camera has negative z", {0, 0, 0}, {0, 0, 0}, 60, {}, {0, 0, -3}, {270, 480, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cameras of earlier rows stay in the scene, so a projection must depend on nothing but
        // its own camera and the screen.
        auto* obj = scene.CreateObject("cam");
        obj->node().SetPosition(c.cameraPosition);
        obj->node().SetEulerAngles(c.cameraEuler);
        auto* cam = obj->Add<engine::Camera>();
        cam->fieldOfView = c.fov;
        cam->rect = c.rect;
        const engine::Vec3 p = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.expected.x, 0.05f);
        EXPECT_NEAR(p.y, c.expected.y, 0.05f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
        // Screen to world is its inverse wherever the point is in front.
        if (p.z > 0) {
            const engine::Vec3 back = cam->ScreenToWorldPoint(p);
            // The whole distance is compared, so an error along any axis counts. Rows with a point
            // off the centre are the ones that exercise the x and y scaling.
            EXPECT_NEAR(glm::distance(back, c.world), 0.0f, 1e-3f);
        }
    }
}

TEST_F(CameraTest, FollowsTheScreenSizeTheDriverReports) {
    auto* cam = scene.CreateObject("cam")->Add<engine::Camera>();
    // The size changes after the camera is made, so a size remembered at creation would give the
    // old centre (270, 480) instead of (540, 960).
    engine::Screen::SetSize(1080, 1920);
    const engine::Vec3 p = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(p.x, 540, 0.05f);
    EXPECT_NEAR(p.y, 960, 0.05f);
}

// The camera keeps its matrices between calls: after any change it must project exactly as a camera seeing
// the scene for the first time does.
TEST_F(CameraTest, AKeptProjectionFollowsEveryChange) {
    struct ChangeCase {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture. Whatever a change
        // touches has to arrive through the three parameters or be static, as the screen size is.
        void (*change)(engine::Node& rig, engine::Node& cam, engine::Camera& c);
    };
    // Each row changes one input alone, so a failing trace names the input that was not noticed.
    // The first row changes nothing and checks plain reuse.
    const ChangeCase cases[] = {
        {"nothing", [](engine::Node&, engine::Node&, engine::Camera&) {}},
        {"moved",
         [](engine::Node&, engine::Node& n, engine::Camera&) {
             n.SetLocalPosition({0.5f, 1, -2});
         }},
        {"turned",
         [](engine::Node&, engine::Node& n, engine::Camera&) {
             n.SetLocalEulerAngles({10, 20, 0});
         }},
        {"parent moved",
         [](engine::Node& rig, engine::Node&, engine::Camera&) {
             rig.SetLocalPosition({0, 3, 0});
         }},
        {"parent turned",
         [](engine::Node& rig, engine::Node&, engine::Camera&) {
             rig.SetLocalEulerAngles({0, -30, 0});
         }},
        {"field of view", [](engine::Node&, engine::Node&, engine::Camera& c) { c.fieldOfView = 40; }},
        {"near plane", [](engine::Node&, engine::Node&, engine::Camera& c) { c.nearClipPlane = 2; }},
        {"far plane", [](engine::Node&, engine::Node&, engine::Camera& c) { c.farClipPlane = 50; }},
        {"viewport",
         [](engine::Node&, engine::Node&, engine::Camera& c) {
             c.rect = {0.25f, 0, 0.5f, 0.5f};
         }},
        {"screen size",
         [](engine::Node&, engine::Node&, engine::Camera&) { engine::Screen::SetSize(1080, 1080); }},
    };
    // Two points ahead of the unmoved camera and one behind it, off centre in the first two so
    // that a stale scale or rotation shows in x and y.
    const engine::Vec3 points[] = {{0.3f, -0.2f, 7}, {-2, 1, 12}, {0, 0, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen size row leaves 1080 x 1080 behind. Setting the size every round lets rows be
        // added or reordered freely.
        engine::Screen::SetSize(540, 960);
        auto* rig = scene.CreateObject("rig");
        // The camera hangs under the rig, so the parent rows alter its world pose without any call
        // on its own node.
        auto* obj = scene.CreateObject("cam", &rig->node());
        auto* cam = obj->Add<engine::Camera>();
        for (const auto& p : points) cam->WorldToScreenPoint(p);  // the kept projection is made
        c.change(rig->node(), obj->node(), *cam);

        // A fresh camera at the same place with the same settings has nothing kept.
        auto* fresh = scene.CreateObject("fresh")->Add<engine::Camera>();
        // The fresh camera has no parent, so it takes the world position and rotation, which
        // already include what the rig adds. The screen size needs no copying because both cameras
        // share it.
        fresh->node().SetPosition(obj->node().position());
        fresh->node().SetRotation(obj->node().rotation());
        fresh->fieldOfView = cam->fieldOfView;
        fresh->nearClipPlane = cam->nearClipPlane;
        fresh->farClipPlane = cam->farClipPlane;
        fresh->rect = cam->rect;
        for (const auto& p : points) {
            const engine::Vec3 kept = cam->WorldToScreenPoint(p), made = fresh->WorldToScreenPoint(p);
            // Exact equality is intended: the same inputs through the same arithmetic give the
            // same bits, and a tolerance could hide a slightly stale matrix.
            EXPECT_EQ(kept.x, made.x);
            EXPECT_EQ(kept.y, made.y);
            EXPECT_EQ(kept.z, made.z);
        }
        engine::Destroy(rig);
        engine::Destroy(&fresh->sceneObject());
        scene.Frame(1.0f / 45);
    }
}

TEST_F(CameraTest, MainIsTheActiveMainCameraWithTheLowestDepth) {
    auto* game = scene.CreateObject("game")->Add<engine::Camera>();
    auto* preview = scene.CreateObject("preview")->Add<engine::Camera>();
    // With isMain off, the preview must not be chosen even at depth -5, nor step in once the game
    // camera is disabled or destroyed.
    preview->isMain = false;
    preview->depth = -5;
    EXPECT_EQ(engine::Camera::main(), game);
    game->enabled = false;
    EXPECT_EQ(engine::Camera::main(), nullptr);
    // Enabled again first, so that the final null result comes from the destruction and not from
    // the disabling.
    game->enabled = true;
    engine::Destroy(&game->sceneObject());
    // A frame runs before main is asked again, so the test does not require Destroy to act at
    // once.
    scene.Frame(1.0f / 45);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
