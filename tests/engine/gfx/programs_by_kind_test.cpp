// The UI canvas and the transparent quads drawn with one program per kind must give exactly the pixels of
// the one general program: every kind of shape (rings, fill cuts, rotation, gradients, icons, a picture,
// text) and of quad (soft dots, plain and patterned sprites, a label with its outline, particles),
// overlapping with transparency so that the order of the runs shows too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/font.h"
#include "engine/gfx/picture_atlas.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

using engine::CanvasDrawList;
using engine::CanvasFill;
using engine::CanvasRect;
using engine::Color;
using engine::Vec2;

void EveryKind(CanvasDrawList& list, engine::FontLibrary& fonts) {
    list.Gradient({{0, 0}, {1080, 1920}}, Color(0.2f, 0.3f, 0.5f, 1), Color(0.9f, 0.8f, 0.6f, 1));
    list.Box({{60, 1500}, {500, 1800}}, Color(1, 1, 1, 0.8f), 40);
    list.Box({{300, 1450}, {700, 1700}}, Color(0.9f, 0.2f, 0.1f, 0.6f), 24, 17);      // rotated
    list.Box({{600, 1500}, {1000, 1800}}, Color(0.1f, 0.8f, 0.3f, 0.9f), 30, 0, 14);  // outline
    list.FilledBox({{60, 1100}, {500, 1400}}, Color(0.2f, 0.5f, 1, 1), 20, CanvasFill::Horizontal, 0.6f);
    list.FilledBox({{560, 1100}, {1000, 1400}}, Color(1, 0.8f, 0.1f, 0.7f), 0, CanvasFill::Vertical, 0.4f);
    list.FilledBox({{100, 700}, {400, 1000}}, Color(0.8f, 0.2f, 0.9f, 1), 150, CanvasFill::Radial360, 0.7f);
    list.Ring({600, 850}, 140, 30, Color(1, 1, 1, 0.9f));
    list.Arc({850, 850}, 120, 24, 45, 200, Color(0.3f, 1, 0.8f, 1));
    list.Line({80, 600}, {1000, 450}, 18, Color(0, 0, 0, 0.5f));
    list.Triangle({{100, 200}, {400, 500}}, Color(1, 0.5f, 0, 1), 0, 12);
    list.Triangle({{350, 250}, {650, 550}}, Color(0.2f, 0.9f, 1, 0.6f), 90);
    list.Icon(engine::CanvasIcon::Coin, {{700, 200}, {900, 400}}, Color(1, 1, 1, 1));
    list.Icon(engine::CanvasIcon::Play, {{850, 300}, {1050, 500}}, Color(0.1f, 0.1f, 0.1f, 0.8f));
    const engine::PictureAtlas::Region* pic = engine::PictureAtlas::Main().Find("test/checker");
    if (pic)
        list.Picture({{640, 1300}, {1040, 1500}}, pic->uvTopLeft, pic->uvBottomRight, Color(1, 1, 1, 0.9f));
    list.Text(fonts, "Rails 1234", {80, 1250}, 120, Color(1, 1, 1, 1), true);
    list.Text(fonts, "over the shapes", {300, 900}, 70, Color(0.1f, 0.1f, 0.2f, 0.7f));
    list.Box({{0, 0}, {1080, 120}}, Color(0, 0, 0, 0.4f));  // a square panel over the last line
}

class GlProgramsByKindTest : public gfxtest::OffscreenGlTest {
protected:
    // Draws with one program per kind, then with the general ones, and counts the pixels that differ.
    // The canvas breaks its runs only for the programs; the quads break them by kind either way.
    void ExpectSamePixels(bool fewerCallsWhenGeneral) {
        renderer->programsByKind = true;
        Draw();
        const std::vector<unsigned char> byKind = pixels;
        const int byKindCalls = renderer->stats().drawCalls;
        renderer->programsByKind = false;
        Draw();
        if (fewerCallsWhenGeneral) {
            EXPECT_GT(byKindCalls, renderer->stats().drawCalls) << "the runs of different kinds draw apart";
        }
        ASSERT_EQ(byKind.size(), pixels.size());
        std::size_t differing = 0, first = pixels.size();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (byKind[i] != pixels[i]) {
                ++differing;
                first = std::min(first, i);
            }
        }
        EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % static_cast<std::size_t>(width) << ", "
                                 << first / 4 / static_cast<std::size_t>(width) << " from the top";
    }
};

engine::SpriteRenderer* Sprite(engine::Scene& scene, engine::Vec3 at, engine::Vec2 size, Color c) {
    auto* o = scene.CreateObject("sprite");
    o->node().SetPosition(at);
    auto* s = o->Add<engine::SpriteRenderer>();
    s->billboard = true;
    s->size = size;
    s->color = c;
    return s;
}

TEST_F(GlProgramsByKindTest, EveryKindOfQuadDrawsTheGeneralProgramsPixels) {
    auto& world = engine::RenderWorld::Of(*scene);
    world.settings.fogStart = 4;
    world.settings.fogEnd = 14;
    auto* camObj = scene->CreateObject("Main Camera");
    camObj->node().SetPosition({0, 2, -6});
    camObj->node().SetEulerAngles({12, 0, 0});
    camObj->Add<engine::Camera>();
    auto* ground = scene->CreateObject("ground");
    ground->node().SetLocalScale({12, 0.2f, 30});
    auto* gr = ground->Add<engine::MeshRenderer>();
    gr->mesh = engine::Meshes::Box();
    gr->SetMaterial(engine::Material::Create("ground", {0.5f, 0.4f, 0.3f}));

    Sprite(*scene, {-1.5f, 1, 0}, {1.5f, 1.5f}, Color(0, 0, 0, 0.6f))->soft = true;
    Sprite(*scene, {-0.8f, 1.2f, -0.5f}, {1, 1}, Color(0.2f, 0.6f, 1, 0.5f));
    const engine::TexturePattern patterns[] = {engine::TexturePattern::Stripes, engine::TexturePattern::Noise,
                                               engine::TexturePattern::Flame};
    for (int i = 0; i < 3; ++i) {
        auto* s = Sprite(*scene, {0.2f + i * 0.9f, 1.1f, static_cast<float>(i) * 1.5f}, {1.2f, 1.6f},
                         Color(1, 0.8f, 0.6f, 0.9f));
        s->material = engine::Material::Create("patterned", Color::White(),
                                               i == 2 ? engine::Blending::Additive : engine::Blending::Alpha,
                                               patterns[i]);
        s->material->mainTextureOffset = {0.1f, 0.3f * static_cast<float>(i)};
    }
    auto* labelObj = scene->CreateObject("label");
    labelObj->node().SetPosition({0, 2.2f, 1});
    auto* label = labelObj->Add<engine::TextLabel3D>();
    label->text = "BEST 42";
    label->characterSize = 0.7f;
    label->color = {1, 0.85f, 0.2f};
    label->outlineColor = {0.1f, 0.05f, 0, 1};
    auto* sparks = scene->CreateObject("sparks");
    sparks->node().SetPosition({1, 0.5f, 2});
    auto* e = sparks->Add<engine::ParticleEmitter>();
    e->emissionRate = 0;
    e->burstCount = 60;
    e->startLifetime = {5, 5};
    e->startSize = {0.2f, 0.4f};
    Draw();  // the first frame: the programs are built, the burst is out
    e->Emit(60);
    engine::Time::SetTimeScale(0);  // the particles hold still between the two pictures
    ExpectSamePixels(false);
    EXPECT_EQ(renderer->stats().particles, 120);
}

TEST_F(GlProgramsByKindTest, EveryKindOfShapeDrawsTheGeneralProgramsPixels) {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    atlas.Clear();
    atlas.Promise("test/checker", [] {
        engine::Picture p;
        p.width = p.height = 16;
        for (int i = 0; i < 256; ++i) {
            const bool dark = ((i % 16) / 4 + (i / 64)) % 2 == 0;
            p.rgba.insert(p.rgba.end(), {static_cast<unsigned char>(dark ? 40 : 250), 120,
                                         static_cast<unsigned char>(dark ? 200 : 30),
                                         static_cast<unsigned char>(dark ? 255 : 140)});
        }
        return p;
    });
    renderer->overlay = EveryKind;
    // The first frame always draws with the general program; the picture is made after it.
    Draw();
    Draw();
    ASSERT_NE(atlas.Find("test/checker"), nullptr);
    ExpectSamePixels(true);
    atlas.Clear();
    // And the list really drew: the text's white is there.
    int white = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) white += pixels[i] > 240 && pixels[i + 1] > 240;
    EXPECT_GT(white, 500);
}

}  // namespace
