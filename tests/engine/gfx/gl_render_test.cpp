// Offscreen render of a small scene through SDL's offscreen driver (EGL + llvmpipe, no display): a lit box,
// a particle burst, a half-filled UI image, Latin and Korean text. Writes a PNG and checks pixel colours.
// Skips when no GL context can be made on this machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/core.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/picture_atlas.h"
#include "engine/gfx/png_file.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

struct Rgb {
    int r, g, b;
};

class GlRenderTest : public gfxtest::OffscreenGlTest {
protected:
    Rgb At(int x, int yFromBottom) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

engine::SceneObject* UiElement(engine::Scene& s, const char* name, engine::Vec2 min, engine::Vec2 max) {
    auto* o = s.CreateObject(name);
    auto* r = o->Add<engine::UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->anchoredPosition = min;
    r->sizeDelta = max - min;
    return o;
}

TEST_F(GlRenderTest, SmallSceneHasTheExpectedColoursInPlace) {
    auto& world = engine::RenderWorld::Of(*scene);
    world.settings.fog = false;

    auto* camObj = scene->CreateObject("Main Camera");
    camObj->node().SetPosition({0, 1, -6});
    auto* cam = camObj->Add<engine::Camera>();
    cam->fieldOfView = 60;

    auto* box = scene->CreateObject("box");
    box->node().SetPosition({0, 1, 0});
    box->node().SetEulerAngles({0, 30, 0});
    auto* mr = box->Add<engine::MeshRenderer>();
    mr->mesh = engine::Meshes::Box();
    mr->SetMaterial(engine::Material::Create("red", {0.9f, 0.1f, 0.08f}));

    // A burst of still particles left of the box: additive green over the sky.
    auto* fx = scene->CreateObject("burst");
    fx->node().SetPosition({-1.3f, 2.2f, 0});
    auto* em = fx->Add<engine::ParticleEmitter>();
    em->playOnAwake = false;
    em->emissionRate = 0;
    em->burstCount = 40;
    em->startSpeed = {0, 0};
    em->startLifetime = {10, 10};
    em->startSize = {0.8f, 0.8f};
    em->startColor = {0.0f, 0.35f, 0.0f, 0.4f};
    em->Play();

    // UI: a half-filled white bar, and dark Latin and Korean text on a white card.
    auto* bar = UiElement(*scene, "bar", {100, 1700}, {900, 1800});
    auto* barImage = bar->Add<engine::UIImage>();
    barImage->fillMethod = engine::FillMethod::Horizontal;
    barImage->SetFillAmount(0.5f);
    auto* card = UiElement(*scene, "card", {100, 200}, {980, 560});
    card->Add<engine::UIImage>()->sprite = "rounded";
    auto* latin = UiElement(*scene, "latin", {120, 400}, {960, 540});
    auto* latinText = latin->Add<engine::UIText>();
    latinText->SetText("TRUNDLO");
    latinText->fontSize = 110;
    latinText->bold = true;
    latinText->color = {0.05f, 0.05f, 0.1f};
    auto* korean = UiElement(*scene, "korean", {120, 220}, {960, 380});
    auto* koreanText = korean->Add<engine::UIText>();
    koreanText->SetText("안녕하세요");
    koreanText->fontSize = 110;
    koreanText->color = {0.05f, 0.05f, 0.1f};

    ASSERT_TRUE(engine::FontLibrary::Shared().HasFace(engine::FontFace::Latin))
        << "install fonts-dejavu-core";
    ASSERT_TRUE(engine::FontLibrary::Shared().HasFace(engine::FontFace::Korean)) << "install fonts-nanum";

    Draw();
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    const char* png = std::getenv("TRUNDLO_RENDER_TEST_PNG");
    const std::string pngName = png && *png ? png : "render_test.png";
    EXPECT_TRUE(engine::WritePng(std::string(TRUNDLO_BINARY_DIR) + "/" + pngName, pixels, width, height));

    // The box: red where the camera projects its centre.
    const engine::Vec3 boxPx = cam->WorldToScreenPoint({0, 1, 0});
    const Rgb b = At(static_cast<int>(boxPx.x), static_cast<int>(boxPx.y));
    EXPECT_GT(b.r, 120);
    EXPECT_LT(b.g, 70);
    EXPECT_LT(b.b, 70);

    // The sky above everything is the settings' blue, not the letterbox black.
    const Rgb sky = At(270, 700);
    EXPECT_GT(sky.b, 150);
    EXPECT_GT(sky.b, sky.r);

    // The burst: far greener than the sky around it.
    const engine::Vec3 fxPx = cam->WorldToScreenPoint({-1.3f, 2.2f, 0});
    const Rgb f = At(static_cast<int>(fxPx.x), static_cast<int>(fxPx.y));
    const Rgb beside = At(static_cast<int>(fxPx.x), static_cast<int>(fxPx.y) + 120);
    EXPECT_GT(f.g, beside.g + 25);
    EXPECT_GT(f.g, f.r);

    // The bar is white on its left half and not drawn on its right half (canvas units are half pixels).
    const Rgb filled = At(150, 875);
    const Rgb empty = At(400, 875);
    EXPECT_GT(filled.r, 240);
    EXPECT_GT(filled.g, 240);
    EXPECT_GT(filled.b, 240);
    EXPECT_LT(empty.r, 235);

    // Text: dark strokes inside each label's band on the white card, none outside the strokes' band.
    auto darkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb p = At(x, y);
                n += p.r < 80 && p.g < 80 && p.b < 110;
            }
        }
        return n;
    };
    EXPECT_GT(darkIn(60, 200, 480, 270), 800) << "Latin text missing";
    EXPECT_GT(darkIn(60, 110, 480, 190), 800) << "Korean text missing";
    EXPECT_EQ(darkIn(60, 102, 480, 108), 0) << "ink outside the labels";

    // The renderer used a handful of calls, not one per glyph.
    EXPECT_LT(renderer->stats().drawCalls, 12);
    EXPECT_EQ(renderer->stats().particles, 40);
}

TEST_F(GlRenderTest, OverlayMaterialAndPreviewViewportDraw) {
    auto& world = engine::RenderWorld::Of(*scene);
    world.settings.fog = false;
    auto* camObj = scene->CreateObject("Main Camera");
    camObj->node().SetPosition({0, 0, -5});
    camObj->Add<engine::Camera>();

    // The locked-skin shade: a dark translucent second material over a white box.
    auto* box = scene->CreateObject("model");
    auto* mr = box->Add<engine::MeshRenderer>();
    mr->mesh = engine::Meshes::Box();
    auto white = engine::Material::Create("white", engine::Color::White());
    white->unlit = true;
    auto shade = engine::Material::Create("shade", {0, 0, 0, 0.75f}, engine::Blending::Alpha);
    mr->materials = {white, shade};

    AddPreviewCamera();

    Draw();
    const Rgb shaded = At(230, 440);
    EXPECT_NEAR(shaded.r, 64, 14);  // white under 75 % black
    EXPECT_NEAR(shaded.g, 64, 14);
    const Rgb previewBg = At(405, 720);
    EXPECT_NEAR(previewBg.r, 51, 6);
    EXPECT_NEAR(previewBg.g, 153, 6);

    // Fading the shade to clear shows the surface plain.
    shade->color.a = 0;
    Draw();
    EXPECT_GT(At(230, 440).r, 240);
}

TEST_F(GlRenderTest, SkidMarkSpritesAndWorldTextDraw) {
    auto& world = engine::RenderWorld::Of(*scene);
    world.settings.fog = false;
    auto* camObj = scene->CreateObject("Main Camera");
    camObj->node().SetPosition({0, 3, -6});
    camObj->node().SetEulerAngles({25, 0, 0});
    auto* cam = camObj->Add<engine::Camera>();

    // A skid mark lying on the ground, coloured from its gradient halfway through its life.
    const engine::Gradient fade({{{0.1f, 0.1f, 0.1f}, 0}, {{0.1f, 0.1f, 0.1f}, 1}}, {{1, 0}, {0, 1}});
    auto* mark = scene->CreateObject("skid");
    mark->node().SetPosition({-1, 0, 2});
    mark->node().SetEulerAngles({90, 0, 0});
    auto* sprite = mark->Add<engine::SpriteRenderer>();
    sprite->size = {0.6f, 2};
    sprite->color = fade.Evaluate(0.5f);

    // The record marker's text, in the world and facing the camera.
    auto* marker = scene->CreateObject("recordPanel");
    marker->node().SetPosition({1, 1.5f, 3});
    auto* label = marker->Add<engine::TextLabel3D>();
    label->text = "BEST";
    label->characterSize = 0.8f;
    label->color = {1, 0.85f, 0.2f};

    // A soft blob shadow: dark in the middle, gone at the corners of its quad.
    auto* blob = scene->CreateObject("shadow");
    blob->node().SetPosition({1.5f, 0, 0});
    blob->node().SetEulerAngles({90, 0, 0});
    auto* shadow = blob->Add<engine::SpriteRenderer>();
    shadow->soft = true;
    shadow->size = {1.2f, 1.2f};
    shadow->color = {0, 0, 0, 0.6f};

    Draw();
    const engine::Vec3 bc = cam->WorldToScreenPoint({1.5f, 0, 0});
    const engine::Vec3 corner = cam->WorldToScreenPoint({1.5f + 0.55f, 0, 0.55f});
    const engine::Vec3 outside = cam->WorldToScreenPoint({1.5f + 1.5f, 0, 0});
    EXPECT_LT(At(static_cast<int>(bc.x), static_cast<int>(bc.y)).b + 60,
              At(static_cast<int>(corner.x), static_cast<int>(corner.y)).b);
    EXPECT_NEAR(At(static_cast<int>(corner.x), static_cast<int>(corner.y)).b,
                At(static_cast<int>(outside.x), static_cast<int>(outside.y)).b, 12);
    const engine::Vec3 m = cam->WorldToScreenPoint({-1, 0, 2});
    const engine::Vec3 ground = cam->WorldToScreenPoint({-2.5f, 0, 2});
    const Rgb onMark = At(static_cast<int>(m.x), static_cast<int>(m.y));
    const Rgb beside = At(static_cast<int>(ground.x), static_cast<int>(ground.y));
    // Half transparent dark grey over the sky: about halfway between.
    EXPECT_LT(onMark.b, beside.b - 60);
    EXPECT_GT(onMark.b, 40);

    const engine::Vec3 t = cam->WorldToScreenPoint({1, 1.5f, 3});
    int yellow = 0, dark = 0;
    for (int y = static_cast<int>(t.y) - 40; y < static_cast<int>(t.y) + 40; ++y) {
        for (int x = static_cast<int>(t.x) - 120; x < static_cast<int>(t.x) + 120; ++x) {
            const Rgb p = At(x, y);
            yellow += p.r > 200 && p.g > 160 && p.b < 120;
            dark += p.r < 90 && p.g < 90 && p.b < 110;
        }
    }
    EXPECT_GT(yellow, 300) << "the label's letters";
    EXPECT_GT(dark, 100) << "their outline";
}

TEST_F(GlRenderTest, EveryIconDrawsAShapeNotABlock) {
    const char* names[] = {"play",      "pause",    "skins",     "ranking",      "achievements",
                           "moregames", "sound_on", "sound_off", "vibration_on", "vibration_off",
                           "close",     "coin",     "back",      "check"};
    auto* backdrop = UiElement(*scene, "backdrop", {0, 0}, {1080, 1920})->Add<engine::UIImage>();
    backdrop->color = engine::Color::Black();
    const int n = static_cast<int>(std::size(names));
    for (int i = 0; i < n; ++i) {
        const engine::Vec2 min(40 + (i % 4) * 260.0f, 1600 - (i / 4) * 260.0f);
        auto* img = UiElement(*scene, names[i], min, min + engine::Vec2(200, 200))->Add<engine::UIImage>();
        img->sprite = std::string("icon/") + names[i];
    }
    Draw();
    EXPECT_TRUE(
        engine::WritePng(std::string(TRUNDLO_BINARY_DIR) + "/render_icons.png", pixels, width, height));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(names[i]);
        // Canvas units are half pixels here.
        const int x0 = (40 + (i % 4) * 260) / 2, y0 = (1600 - (i / 4) * 260) / 2;
        int lit = 0;
        for (int y = y0; y < y0 + 100; ++y) {
            for (int x = x0; x < x0 + 100; ++x) lit += At(x, y).g > 128;
        }
        EXPECT_GT(lit, 1000);  // more than a tenth of its square
        EXPECT_LT(lit, 8000);  // and clearly not the whole square
    }
}

TEST_F(GlRenderTest, PicturesDrawWithTheirColoursAndTransparency) {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    atlas.Clear();
    // 64 x 32: the left half opaque red, the right half half-transparent blue, the bottom rows empty.
    atlas.Promise("test/flag", [] {
        engine::Picture p;
        p.width = 64;
        p.height = 32;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool left = x < 32, empty = y >= 24;
                const unsigned char a = empty ? 0 : left ? 255 : 128;
                p.rgba.insert(p.rgba.end(), {static_cast<unsigned char>(left ? 230 : 0), 0,
                                             static_cast<unsigned char>(left ? 0 : 255), a});
            }
        }
        return p;
    });
    auto* card = UiElement(*scene, "card", {0, 0}, {1080, 1920});
    card->Add<engine::UIImage>();                                     // white behind the picture
    auto* flag = UiElement(*scene, "flag", {140, 960}, {940, 1360});  // 800 x 400 canvas units
    flag->Add<engine::UIImage>()->sprite = "picture:test/flag";
    Draw();
    // Canvas units are half pixels: the picture spans x 70..470, y 480..680 from the bottom.
    const Rgb red = At(170, 620), blue = At(370, 620), under = At(270, 500), outside = At(270, 800);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 30);
    EXPECT_LT(red.b, 30);
    EXPECT_NEAR(blue.b, 255, 6) << "half blue over white";
    EXPECT_NEAR(blue.r, 127, 10);
    EXPECT_NEAR(blue.g, 127, 10);
    for (const Rgb& white : {under, outside}) {
        EXPECT_GT(white.r, 245);
        EXPECT_GT(white.g, 245);
        EXPECT_GT(white.b, 245);
    }
    // A picture made after the first upload reaches the screen the next frame.
    atlas.Promise("test/green", [] {
        engine::Picture p;
        p.width = p.height = 16;
        for (int i = 0; i < 256; ++i) p.rgba.insert(p.rgba.end(), {0, 200, 0, 255});
        return p;
    });
    auto* green = UiElement(*scene, "green", {140, 200}, {340, 400});
    green->Add<engine::UIImage>()->sprite = "picture:test/green";
    Draw();
    const Rgb g = At(120, 150);
    EXPECT_GT(g.g, 180);
    EXPECT_LT(g.r, 30);
    EXPECT_GT(At(170, 620).r, 200) << "the first picture stays";
    atlas.Clear();
}

// The page goes to the GPU with its first picture, not before: frames drawn while it is empty send
// nothing, and the picture made later shows at full size and shrunk (its mip levels are made with it).
TEST_F(GlRenderTest, ThePicturePageArrivesWithItsFirstPicture) {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    atlas.Clear();
    auto* card = UiElement(*scene, "card", {0, 0}, {1080, 1920});
    card->Add<engine::UIImage>()->color = engine::Color(0, 0, 0, 1);
    Draw();
    Draw();
    ASSERT_TRUE(atlas.empty());
    atlas.Promise("test/orange", [] {
        engine::Picture p;
        p.width = p.height = 128;
        for (int i = 0; i < 128 * 128; ++i) p.rgba.insert(p.rgba.end(), {255, 140, 0, 255});
        return p;
    });
    struct Case {
        const char* what;
        engine::Vec2 min, max;  // canvas units: half pixels
        int x, y;               // a pixel inside it, from the bottom-left
    };
    const Case cases[] = {
        {"full size", {100, 100}, {356, 356}, 114, 114},
        {"an eighth", {600, 100}, {632, 132}, 308, 58},
    };
    for (const Case& c : cases) {
        auto* o = UiElement(*scene, c.what, c.min, c.max);
        o->Add<engine::UIImage>()->sprite = "picture:test/orange";
    }
    Draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rgb px = At(c.x, c.y);
        EXPECT_GT(px.r, 240);
        EXPECT_NEAR(px.g, 140, 12);
        EXPECT_LT(px.b, 15);
    }
    atlas.Clear();
}

}  // namespace
