// The picture atlas: a promise is made once, when first found or in spare time; pictures land where
// their region says, premultiplied, without overlapping; broken or oversized pictures are refused with a
// line in the log and never retried. The kept mip levels follow every picture placed and tell what changed.
#include "engine/gfx/picture_atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/gfx/noise_picture.h"

namespace {

using engine::Picture;
using engine::PictureAtlas;

// A picture of one colour, straight alpha.
Picture Plain(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
}

// The atlas pixel at a point of a region (u, v from 0 to 1 across it).
const unsigned char* At(const PictureAtlas& atlas, const PictureAtlas::Region& region, float u, float v) {
    const float x = region.uvTopLeft.x + (region.uvBottomRight.x - region.uvTopLeft.x) * u;
    const float y = region.uvTopLeft.y + (region.uvBottomRight.y - region.uvTopLeft.y) * v;
    const int px = static_cast<int>(x * PictureAtlas::kWidth),
              py = static_cast<int>(y * PictureAtlas::kHeight);
    return &atlas.pixels()[(static_cast<std::size_t>(py) * PictureAtlas::kWidth + px) * 4];
}

bool Logged(const engine::Log::Capture& log, const std::string& part) {
    for (const std::string& line : log.Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PictureAtlasTest, APromiseIsMadeOnceWhenFirstFound) {
    PictureAtlas atlas;
    int made = 0;
    atlas.Promise("cart", [&] {
        ++made;
        return Plain(40, 20, 200, 100, 50, 255);
    });
    atlas.Promise("cart", [&] {  // asked again by a reloaded scene: the first promise stands
        ++made;
        return Plain(8, 8, 0, 0, 0, 255);
    });
    EXPECT_TRUE(atlas.hasQueued());
    EXPECT_EQ(made, 0) << "nothing is made before it is needed";
    EXPECT_TRUE(atlas.empty()) << "a promise takes no place on the page";
    const std::uint64_t before = atlas.revision();

    const PictureAtlas::Region* region = atlas.Find("cart");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(atlas.hasQueued());
    EXPECT_FALSE(atlas.empty());
    EXPECT_NE(atlas.revision(), before);
    EXPECT_EQ(region->width, 40);
    EXPECT_EQ(region->height, 20);
    EXPECT_FLOAT_EQ((region->uvBottomRight.x - region->uvTopLeft.x) * PictureAtlas::kWidth, 40);
    EXPECT_FLOAT_EQ((region->uvBottomRight.y - region->uvTopLeft.y) * PictureAtlas::kHeight, 20);
    const unsigned char* px = At(atlas, *region, 0.5f, 0.5f);
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[3], 255);

    EXPECT_EQ(atlas.Find("cart"), region);
    EXPECT_EQ(made, 1) << "made once";
    EXPECT_EQ(atlas.Find("unknown"), nullptr);
}

TEST(PictureAtlasTest, PixelsArePremultiplied) {
    PictureAtlas atlas;
    atlas.Promise("half", [] { return Plain(4, 4, 200, 100, 0, 128); });
    const PictureAtlas::Region* region = atlas.Find("half");
    ASSERT_NE(region, nullptr);
    const unsigned char* px = At(atlas, *region, 0.5f, 0.5f);
    EXPECT_EQ(px[0], 100);  // 200 * 128 / 255, rounded
    EXPECT_EQ(px[1], 50);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 128);
}

TEST(PictureAtlasTest, PicturesFillRowsWithoutOverlapping) {
    PictureAtlas atlas;
    // Wide enough that a row holds four; ten of them take three rows.
    constexpr int kW = 240, kH = 100, kCount = 10;
    for (int i = 0; i < kCount; ++i) {
        atlas.Promise("p" + std::to_string(i),
                      [i] { return Plain(kW, kH, static_cast<unsigned char>(10 + i), 0, 0, 255); });
    }
    atlas.MakeQueued(60);
    EXPECT_FALSE(atlas.hasQueued());
    std::vector<const PictureAtlas::Region*> regions;
    for (int i = 0; i < kCount; ++i) {
        const PictureAtlas::Region* r = atlas.Find("p" + std::to_string(i));
        ASSERT_NE(r, nullptr) << i;
        regions.push_back(r);
        // Every corner of every picture still holds its own colour: nothing was drawn over it.
        for (float u : {0.01f, 0.99f})
            for (float v : {0.01f, 0.99f}) EXPECT_EQ(At(atlas, *r, u, v)[0], 10 + i) << i;
    }
    int rows = 0;
    float lastTop = -1;
    for (const auto* r : regions) {
        EXPECT_GE(r->uvTopLeft.x * PictureAtlas::kWidth, PictureAtlas::kGutter);
        EXPECT_LE(r->uvBottomRight.x * PictureAtlas::kWidth, PictureAtlas::kWidth - PictureAtlas::kGutter);
        if (r->uvTopLeft.y != lastTop) ++rows;
        lastTop = r->uvTopLeft.y;
    }
    EXPECT_EQ(rows, 3);
}

TEST(PictureAtlasTest, MakeQueuedMakesAtLeastOnePerCall) {
    PictureAtlas atlas;
    int made = 0;
    for (int i = 0; i < 3; ++i) {
        atlas.Promise("q" + std::to_string(i), [&made] {
            ++made;
            return Plain(8, 8, 1, 2, 3, 255);
        });
    }
    atlas.MakeQueued(0);  // no time at all still moves the queue on
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(atlas.hasQueued());
    atlas.MakeQueued(60);
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(atlas.hasQueued());
    atlas.MakeQueued(60);
    EXPECT_EQ(made, 3);
}

TEST(PictureAtlasTest, BrokenAndOversizedPicturesAreRefusedOnce) {
    struct Case {
        const char* what;
        Picture picture;
        const char* logged;
    };
    Picture shortPixels = Plain(10, 10, 0, 0, 0, 255);
    shortPixels.rgba.resize(10);
    const Case cases[] = {
        {"no pixels", Picture{}, "was made without pixels"},
        {"fewer pixels than its size", shortPixels, "was made without pixels"},
        {"wider than the page", Plain(PictureAtlas::kWidth, 4, 0, 0, 0, 255), "does not fit"},
        {"taller than the page", Plain(4, PictureAtlas::kHeight, 0, 0, 0, 255), "does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureAtlas atlas;
        int made = 0;
        atlas.Promise("bad", [&made, p = c.picture] {
            ++made;
            return p;
        });
        engine::Log::Capture log;
        const std::uint64_t before = atlas.revision();
        EXPECT_EQ(atlas.Find("bad"), nullptr);
        EXPECT_EQ(atlas.Find("bad"), nullptr);
        EXPECT_EQ(made, 1) << "a refused picture is not made again every frame";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(Logged(log, c.logged)) << log.Lines()[0];
        EXPECT_EQ(atlas.revision(), before);
        EXPECT_TRUE(atlas.empty()) << "a refused picture takes no place";
        // A good picture still finds room after a refusal.
        atlas.Promise("good", [] { return Plain(16, 16, 9, 9, 9, 255); });
        EXPECT_NE(atlas.Find("good"), nullptr);
        EXPECT_FALSE(atlas.empty());
    }
}

TEST(PictureAtlasTest, AFullPageRefusesTheNextPicture) {
    PictureAtlas atlas;
    constexpr int kSide = PictureAtlas::kWidth / 2 - 2 * PictureAtlas::kGutter;  // two a row, two rows
    for (int i = 0; i < 5; ++i)
        atlas.Promise("big" + std::to_string(i), [] { return Plain(kSide, kSide, 1, 1, 1, 255); });
    engine::Log::Capture log;
    for (int i = 0; i < 4; ++i) EXPECT_NE(atlas.Find("big" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(atlas.Find("big4"), nullptr);
    EXPECT_TRUE(Logged(log, "does not fit in the picture atlas"));
}

TEST(PictureAtlasTest, ClearForgetsPromisesAndPixels) {
    PictureAtlas atlas;
    atlas.Promise("x", [] { return Plain(4, 4, 255, 255, 255, 255); });
    ASSERT_NE(atlas.Find("x"), nullptr);
    EXPECT_FALSE(atlas.empty());
    atlas.Clear();
    EXPECT_TRUE(atlas.empty());
    EXPECT_FALSE(atlas.IsPromised("x"));
    EXPECT_EQ(atlas.Find("x"), nullptr);
    for (unsigned char v : atlas.pixels()) ASSERT_EQ(v, 0);
}

// The whole chain made from the page in one go, as a GPU makes it: what the kept levels must equal.
std::vector<std::vector<unsigned char>> ChainFromPage(const PictureAtlas& atlas) {
    std::vector<std::vector<unsigned char>> chain{atlas.pixels()};
    for (int k = 1; k < PictureAtlas::kLevels; ++k) {
        const int size = PictureAtlas::LevelSize(k), above = size * 2;
        const std::vector<unsigned char>& src = chain.back();
        std::vector<unsigned char> level(static_cast<std::size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int dx, int dy) {
                        return unsigned{
                            src[((static_cast<std::size_t>(y) * 2 + dy) * above + x * 2 + dx) * 4 + c]};
                    };
                    const unsigned upper = (at(0, 0) + at(1, 0) + 1) / 2,
                                   lower = (at(0, 1) + at(1, 1) + 1) / 2;
                    level[((static_cast<std::size_t>(y) * size + x) * 4) + c] =
                        static_cast<unsigned char>((upper + lower + 1) / 2);
                }
        chain.push_back(std::move(level));
    }
    return chain;
}

// Pictures of odd sizes land at odd places, across rows and beside each other; after each one every level
// equals a chain made from the whole page, so the texels a picture shares with its neighbours are right.
TEST(PictureAtlasTest, KeptMipLevelsEqualAChainMadeFromThePage) {
    PictureAtlas atlas;
    const int sizes[][2] = {{37, 23}, {236, 132}, {5, 9}, {700, 61}, {1, 1}, {129, 255}};
    for (int i = 0; i < 6; ++i) {
        const std::string name = "noise" + std::to_string(i);
        atlas.Promise(name, [i, &sizes] { return gfxtest::NoisePicture(sizes[i][0], sizes[i][1], i + 1); });
        ASSERT_NE(atlas.Find(name), nullptr);
        const auto chain = ChainFromPage(atlas);
        for (int k = 1; k < PictureAtlas::kLevels; ++k) {
            ASSERT_EQ(atlas.level(k), chain[k]) << "level " << k << " after picture " << i;
        }
    }
    atlas.Clear();
    for (int k = 1; k < PictureAtlas::kLevels; ++k) {
        for (unsigned char v : atlas.level(k)) ASSERT_EQ(v, 0) << "level " << k << " after the clear";
    }
}

// What a renderer that read a revision must send again, level by level.
TEST(PictureAtlasTest, ChangedSinceCoversThePicturesPlacedAfterARevision) {
    using Area = PictureAtlas::Area;
    PictureAtlas atlas;
    const auto same = [](Area a, Area b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    const std::uint64_t fresh = atlas.revision();
    EXPECT_TRUE(same(atlas.ChangedSince(0, 0), {0, 0, 1024, 1024})) << "never read: the whole page";
    EXPECT_TRUE(atlas.ChangedSince(fresh, 0).empty()) << "nothing placed yet";

    atlas.Promise("a", [] { return Plain(100, 50, 255, 0, 0, 255); });
    atlas.Promise("b", [] { return Plain(30, 70, 0, 255, 0, 255); });
    ASSERT_NE(atlas.Find("a"), nullptr);  // at (4, 4)
    const std::uint64_t afterA = atlas.revision();
    ASSERT_NE(atlas.Find("b"), nullptr);  // at (112, 4): beside a, past its gutters
    struct Case {
        const char* what;
        std::uint64_t since;
        int level;
        Area expected;
    };
    const Case cases[] = {
        {"both, full size", fresh, 0, {4, 4, 138, 70}},
        {"b alone", afterA, 0, {112, 4, 30, 70}},
        {"b at a quarter: its edges round outwards", afterA, 2, {28, 1, 8, 18}},
        {"b at the last level", afterA, PictureAtlas::kLevels - 1, {0, 0, 1, 1}},
        {"nothing after the last", atlas.revision(), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Area a = atlas.ChangedSince(c.since, c.level);
        EXPECT_TRUE(same(a, c.expected)) << a.x << "," << a.y << " " << a.width << "x" << a.height;
    }
    const std::uint64_t beforeClear = atlas.revision();
    atlas.Clear();
    EXPECT_TRUE(same(atlas.ChangedSince(beforeClear, 3), {0, 0, 128, 128})) << "cleared: the whole level";
}

}  // namespace
