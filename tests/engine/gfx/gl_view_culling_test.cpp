// Meshes wholly outside a camera's view are left out of its draw, and only those: a piece that reaches
// into the view from outside, a mirrored or stretched one, still draws, and what is left out changes no
// pixel of the picture.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

using engine::Vec3;

class GlViewCullingTest : public gfxtest::OffscreenGlTest {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped()) return;
        auto* camObj = scene->CreateObject("Main Camera");
        camObj->node().SetPosition({0, 2, -8});
        camObj->Add<engine::Camera>()->fieldOfView = 60;
        material = engine::Material::Create("piece", {0.8f, 0.3f, 0.2f});
    }
    engine::SceneObject* Box(Vec3 at, Vec3 scale) {
        auto* o = scene->CreateObject("piece");
        o->node().SetPosition(at);
        o->node().SetLocalScale(scale);
        auto* r = o->Add<engine::MeshRenderer>();
        r->mesh = engine::Meshes::Box();
        r->SetMaterial(material);
        return o;
    }
    std::shared_ptr<engine::Material> material;
};

TEST_F(GlViewCullingTest, OnlyWhatIsWhollyOutsideTheViewIsLeftOut) {
    struct Case {
        const char* what;
        Vec3 at, scale;
        bool culled;
    };
    const Case cases[] = {
        {"in front", {0, 1, 0}, {1, 1, 1}, false},
        {"behind the camera", {0, 2, -14}, {1, 1, 1}, true},
        {"far to the left", {-40, 1, 0}, {1, 1, 1}, true},
        {"above the view", {0, 40, 0}, {1, 1, 1}, true},
        {"past the far plane", {0, 1, 5000}, {1, 1, 1}, true},
        {"centre behind, reaching in front", {0, 1, -14}, {1, 1, 30}, false},
        {"centre far left, long enough to reach in", {-40, 1, 0}, {90, 1, 1}, false},
        {"mirrored, in front", {1, 1, 0}, {-1, 1, 1}, false},
        {"beside the view", {-9.5f, 2, 0}, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* o = Box(c.at, c.scale);
        Draw();
        EXPECT_EQ(renderer->stats().culled, c.culled ? 1 : 0);
        EXPECT_EQ(renderer->stats().meshes, c.culled ? 0 : 1);
        scene->Destroy(o);
        Draw();
    }
}

TEST_F(GlViewCullingTest, WhatIsLeftOutChangesNoPixel) {
    for (int i = 0; i < 12; ++i)
        Box({-3.0f + i * 0.6f, 0.5f + (i % 3) * 0.7f, static_cast<float>(i % 4)}, {0.5f, 0.5f, 0.5f});
    Draw();
    const std::vector<unsigned char> alone = pixels;
    // The same box all round the view, and in groups with the visible ones (one mesh, one material).
    for (const Vec3 at : {Vec3(0, 2, -20), Vec3(-50, 1, 3), Vec3(50, 1, 3), Vec3(0, -60, 3), Vec3(0, 60, 3)})
        Box(at, {0.5f, 0.5f, 0.5f});
    Draw();
    EXPECT_EQ(renderer->stats().culled, 5);
    EXPECT_EQ(renderer->stats().meshes, 12);
    EXPECT_EQ(pixels, alone);
}

}  // namespace
