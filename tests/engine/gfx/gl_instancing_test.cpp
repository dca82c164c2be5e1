// Repeated opaque pieces draw in one call per mesh, material and winding, each in its own place, a
// mirrored copy with its front faces toward the camera like the others.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

class GlInstancingTest : public gfxtest::OffscreenGlTest {
protected:
    engine::MeshRenderer* Box(const char* name, engine::Vec3 at, engine::Vec3 scale,
                              const std::shared_ptr<engine::Material>& m) {
        auto* o = scene->CreateObject(name);
        o->node().SetPosition(at);
        o->node().SetLocalScale(scale);
        auto* mr = o->Add<engine::MeshRenderer>();
        mr->mesh = engine::Meshes::Box();
        mr->SetMaterial(m);
        return mr;
    }
    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int yFromBottom) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

TEST_F(GlInstancingTest, RepeatedPiecesShareACallAndKeepTheirPlaces) {
    auto& world = engine::RenderWorld::Of(*scene);
    world.settings.fog = false;
    auto* camObj = scene->CreateObject("Main Camera");
    camObj->node().SetPosition({0, 0, -10});
    camObj->Add<engine::Camera>()->fieldOfView = 60;
    auto red = engine::Material::Create("red", {0.9f, 0.1f, 0.08f});
    auto blue = engine::Material::Create("blue", {0.1f, 0.2f, 0.9f});
    // Four red boxes in a column on the left, the lowest mirrored; two blue ones on the right.
    for (int i = 0; i < 3; ++i) Box("red", {-2, 2.5f - 1.8f * i, 0}, {1, 1, 1}, red);
    Box("mirrored", {-2, -2.9f, 0}, {-1, 1, 1}, red);
    Box("blue", {2, 1.5f, 0}, {1, 1, 1}, blue);
    Box("blue", {2, -1.5f, 0}, {1, 1, 1}, blue);
    Draw();
    // red, mirrored red, blue and the sky
    EXPECT_EQ(renderer->stats().drawCalls, 4);
    EXPECT_EQ(renderer->stats().meshes, 6);

    const int cx = width / 2;
    struct Spot {
        int x, y;
        bool red;
    };
    // Screen positions of the boxes' centres (60 degree field of view, 10 units away).
    const float unit = static_cast<float>(height) / (2 * 10 * 0.57735f);
    auto px = [&](float wx) { return cx + static_cast<int>(wx * unit); };
    auto py = [&](float wy) { return height / 2 + static_cast<int>(wy * unit); };
    const Rgb topRed = At(px(-2), py(2.5f));
    for (const Spot s :
         {Spot{px(-2), py(2.5f), true}, Spot{px(-2), py(0.7f), true}, Spot{px(-2), py(-1.1f), true},
          Spot{px(-2), py(-2.9f), true}, Spot{px(2), py(1.5f), false}, Spot{px(2), py(-1.5f), false}}) {
        const Rgb c = At(s.x, s.y);
        if (s.red) {
            EXPECT_GT(c.r, c.b + 60) << s.x << "," << s.y;
        } else {
            EXPECT_GT(c.b, c.r + 60) << s.x << "," << s.y;
        }
    }
    // The mirrored box shows its front face lit as its neighbours' are, not its inside.
    const Rgb mirrored = At(px(-2), py(-2.9f));
    EXPECT_NEAR(mirrored.r, topRed.r, 8);
    EXPECT_NEAR(mirrored.g, topRed.g, 8);
    // Between the columns: sky.
    const Rgb gap = At(cx, py(0));
    EXPECT_GT(gap.b, gap.r);
}

// The opaque groups' programs are built for opaque materials only; the general program draws the same
// material again over it (a second, opaque material draws depth-equal in the overlay pass). Where the two
// differ by a bit anywhere, the picture changes.
TEST_F(GlInstancingTest, TheGroupsProgramsShadeLikeTheGeneralOne) {
    struct Case {
        const char* name;
        engine::TexturePattern pattern;
        bool unlit;
        bool fog;
    };
    for (const Case c : {Case{"plain", engine::TexturePattern::None, false, true},
                         Case{"plain, no fog", engine::TexturePattern::None, false, false},
                         Case{"unlit", engine::TexturePattern::None, true, true},
                         Case{"stripes", engine::TexturePattern::Stripes, false, true},
                         Case{"noise", engine::TexturePattern::Noise, false, true},
                         Case{"flame, unlit", engine::TexturePattern::Flame, true, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> once;
        for (int copies = 1; copies <= 2; ++copies) {
            scene = std::make_unique<engine::Scene>();
            renderer = scene->AddSystem<engine::GlRenderer>();
            canvas = scene->AddSystem<engine::UICanvas>();
            auto& world = engine::RenderWorld::Of(*scene);
            world.settings.fog = c.fog;
            world.settings.fogStart = 4;
            world.settings.fogEnd = 30;
            auto* camObj = scene->CreateObject("Main Camera");
            camObj->node().SetPosition({0, 3, -9});
            camObj->node().SetEulerAngles({15, 0, 0});
            camObj->Add<engine::Camera>()->fieldOfView = 60;
            auto m = engine::Material::Create("piece", {0.8f, 0.55f, 0.3f});
            m->pattern = c.pattern;
            m->unlit = c.unlit;
            // Near and far pieces, turned, so the fog and the light vary across them.
            for (int i = 0; i < 4; ++i) {
                auto* r = Box("piece", {-3.0f + 2.0f * i, 0, 3.0f * i}, {1.5f, 1.5f, 1.5f}, m);
                r->node().SetEulerAngles({10.0f * i, 25.0f + 20.0f * i, 0});
                if (copies == 2) r->materials.push_back(m);
            }
            Draw();
            if (copies == 1) {
                once = pixels;
            } else {
                ASSERT_EQ(pixels.size(), once.size());
                std::size_t differing = 0;
                for (std::size_t i = 0; i < once.size(); ++i) differing += pixels[i] != once[i];
                EXPECT_EQ(differing, 0u) << "bytes that differ";
            }
        }
    }
}

}  // namespace
