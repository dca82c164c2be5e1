// The shop cards' pictures: every skin is drawn, in its own colours, the same size and on the same ground
// line as the others, and promised to the atlas without being made until something draws it.
#include "scene/screens/skin_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/art/palette.h"
#include "scene/templates/wagon_models.h"

namespace {

using scene::ui::kSkinPictureHeight;
using scene::ui::kSkinPictureWidth;

struct Extent {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    int opaque = 0;
};

Extent OpaqueExtent(const engine::Picture& p) {
    Extent e;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] < 250) continue;
            ++e.opaque;
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
        }
    }
    return e;
}

// Pixels close to a colour lit anywhere from the shade to full light: the same hue, scaled.
int PixelsOfHue(const engine::Picture& p, const engine::Color& c) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        if (p.rgba[i + 3] < 250) continue;
        const float r = p.rgba[i] / 255.0f, g = p.rgba[i + 1] / 255.0f, b = p.rgba[i + 2] / 255.0f;
        const float k = (r * c.r + g * c.g + b * c.b) / (c.r * c.r + c.g * c.g + c.b * c.b);
        if (k < 0.3f) continue;
        const float dr = r - k * c.r, dg = g - k * c.g, db = b - k * c.b;
        n += std::sqrt(dr * dr + dg * dg + db * db) < 0.05f;
    }
    return n;
}

TEST(SkinPicturesTest, EverySkinIsDrawnInItsColoursOnTheSameGroundLine) {
    int groundLine = -1;
    for (int skin = 0; skin < scene::kSkinCount; ++skin) {
        SCOPED_TRACE(skin);
        const engine::Picture p = scene::ui::SkinPicture(skin, kSkinPictureWidth, kSkinPictureHeight);
        ASSERT_EQ(p.width, kSkinPictureWidth);
        ASSERT_EQ(p.height, kSkinPictureHeight);
        ASSERT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width) * p.height * 4);
        const Extent e = OpaqueExtent(p);
        // A cart that fills a good part of the card, clear of the edges.
        EXPECT_GT(e.opaque, p.width * p.height / 8);
        EXPECT_GT(e.top, 0);
        EXPECT_LT(e.bottom, p.height - 1);
        EXPECT_GT(e.left, 0);
        EXPECT_LT(e.right, p.width - 1);
        // Every cart stands on its wheels at the same height of its card.
        if (groundLine < 0) groundLine = e.bottom;
        EXPECT_NEAR(e.bottom, groundLine, 1);
        EXPECT_GT(PixelsOfHue(p, scene::palette::kSkins[skin].body), 150) << "the skin's own body colour";
        // The soft shadow under the cart: translucent, dark pixels below the wheels.
        const std::size_t under = (static_cast<std::size_t>(std::min(e.bottom + 2, p.height - 1)) * p.width +
                                   (e.left + e.right) / 2) *
                                  4;
        EXPECT_GT(p.rgba[under + 3], 10);
        EXPECT_LT(p.rgba[under + 3], 200);
    }
}

TEST(SkinPicturesTest, NoSkinNoPicture) {
    for (int skin : {-1, scene::kSkinCount}) EXPECT_TRUE(scene::ui::SkinPicture(skin, 64, 32).rgba.empty());
    EXPECT_TRUE(scene::ui::SkinPicture(0, 0, 32).rgba.empty());
}

TEST(SkinPicturesTest, PromisedOncePerSkinAndMadeWhenFound) {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    atlas.Clear();
    scene::ui::PromiseSkinPictures();
    scene::ui::PromiseSkinPictures();  // a second game scene asks again
    for (int skin = 0; skin < scene::kSkinCount; ++skin)
        EXPECT_TRUE(atlas.IsPromised(scene::ui::SkinPictureName(skin))) << skin;
    const std::uint64_t before = atlas.revision();
    const engine::PictureAtlas::Region* region = atlas.Find("skin/4");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->width, kSkinPictureWidth);
    EXPECT_EQ(region->height, kSkinPictureHeight);
    EXPECT_EQ(atlas.revision(), before + 1) << "only the picture asked for was made";
    atlas.MakeQueued(60);
    for (int skin = 0; skin < scene::kSkinCount; ++skin)
        EXPECT_NE(atlas.Find(scene::ui::SkinPictureName(skin)), nullptr) << "all of them fit in the page";
    atlas.Clear();
}

}  // namespace
