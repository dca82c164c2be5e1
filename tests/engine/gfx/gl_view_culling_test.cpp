// Meshes and particles wholly outside a camera's view are left out of its draw, and only those: a piece that
// reaches into the view from outside, a mirrored or stretched one, still draws, and what is left out changes
// no pixel of the picture.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

using engine::Color;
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

// Particles that could not reach a pixel (faded under the soft dot's alpha cut, or wholly outside the
// view) are left out of the transparent pass, and only those: a dot reaching into the view from outside, or
// a faint one that still shows at its centre, draws, and the picture stays the same to the byte.
class GlParticleCullingTest : public GlViewCullingTest {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        GlViewCullingTest::TearDown();
    }
    // An emitter whose particles stay on its node: `count` dots of the given size and alpha.
    engine::SceneObject* Dots(Vec3 at, float size, float alpha, int count = 1,
                              engine::Blending blending = engine::Blending::Additive) {
        auto* o = scene->CreateObject("dots");
        o->node().SetPosition(at);
        auto* e = o->Add<engine::ParticleEmitter>();
        e->emissionRate = 0;
        e->playOnAwake = false;
        e->startSpeed = {0, 0};
        e->startLifetime = {100, 100};
        e->startSize = {size, size};
        e->startColor = Color(1, 0.6f, 0.2f, alpha);
        if (blending != engine::Blending::Additive)
            e->material = engine::Material::Create("smoke", Color(0.3f, 0.3f, 0.35f), blending);
        e->Emit(count);
        return o;
    }
};

TEST_F(GlParticleCullingTest, OnlyDotsThatCannotReachAPixelAreLeftOut) {
    struct Case {
        const char* what;
        Vec3 at;
        float size, alpha;
        bool culled;
    };
    const Case cases[] = {
        {"in front", {0, 2, 2}, 0.5f, 1, false},
        {"behind the camera", {0, 2, -12}, 0.5f, 1, true},
        {"far to the left", {-40, 2, 2}, 0.5f, 1, true},
        {"below the view", {0, -30, 2}, 0.5f, 1, true},
        {"past the far plane", {0, 2, 5000}, 0.5f, 1, true},
        {"centre outside, large enough to reach in", {-5, 2, 2}, 6, 1, false},
        {"centre outside, a corner can reach in as it spins", {-3.3f, 2, 0}, 1.2f, 1, false},
        {"just beside the view", {-4.2f, 2, 0}, 1.2f, 1, true},
        {"faded past the cut", {0, 2, 2}, 0.5f, 0.0009f, true},
        {"faint, its centre still over the cut", {0, 2, 2}, 0.5f, 0.0015f, false},
        {"wholly transparent", {0, 2, 2}, 0.5f, 0, true},
    };
    Draw();  // the first frame builds the world's programs
    engine::Time::SetTimeScale(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* o = Dots(c.at, c.size, c.alpha);
        Draw();
        EXPECT_EQ(renderer->stats().particles, 1);
        EXPECT_EQ(renderer->stats().particlesCulled, c.culled ? 1 : 0);
        scene->Destroy(o);
        Draw();
    }
}

TEST_F(GlParticleCullingTest, WhatIsLeftOutChangesNoPixel) {
    Draw();
    const std::vector<unsigned char> none = pixels;
    engine::Time::SetTimeScale(0);
    // Additive and blended dots in view, some large enough to cover much of it; others all round it, and
    // faded ones over the visible ones.
    for (int i = 0; i < 6; ++i) {
        Dots({-2.0f + static_cast<float>(i) * 0.8f, 1.5f + static_cast<float>(i % 3) * 0.6f,
              static_cast<float>(i % 2)},
             0.6f + static_cast<float>(i) * 0.5f, 0.3f + 0.1f * static_cast<float>(i), 3,
             i % 2 ? engine::Blending::Alpha : engine::Blending::Additive);
    }
    for (const Vec3 at : {Vec3(0, 2, -20), Vec3(-50, 1, 3), Vec3(50, 1, 3), Vec3(0, -60, 3), Vec3(0, 60, 3)})
        Dots(at, 1, 1, 2);
    Dots({0, 2, 1}, 3, 0.0008f, 2, engine::Blending::Alpha);
    Dots({0.5f, 2, 0}, 3, 0.001f, 2);
    renderer->cullParticles = false;
    Draw();
    const std::vector<unsigned char> all = pixels;
    EXPECT_EQ(renderer->stats().particlesCulled, 0);
    renderer->cullParticles = true;
    Draw();
    EXPECT_EQ(renderer->stats().particles, 18 + 10 + 4);
    EXPECT_EQ(renderer->stats().particlesCulled, 10 + 4);
    EXPECT_EQ(pixels, all);
    EXPECT_NE(pixels, none) << "the dots in view drew";
}

}  // namespace
