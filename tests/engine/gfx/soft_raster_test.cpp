// The CPU rasteriser: the nearest face wins whatever the drawing order, edges blend over what is below,
// and the painter's order it computes draws what the depth buffer shows, even where centroid depth is
// wrong and where faces pass through each other.
#include "engine/gfx/soft_raster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Color;
using engine::FlatTriangle;
using engine::Vec2;

FlatTriangle Tri(Vec2 a, Vec2 b, Vec2 c, float za, float zb, float zc, Color color) {
    FlatTriangle t;
    t.points = {a, b, c};
    t.depths = {za, zb, zc};
    t.depth = (za + zb + zc) / 3;
    t.color = color;
    return t;
}

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
constexpr int kSide = 32;

// One sample per pixel: without edge blending, neighbouring pieces of a cut face leave no seam.
std::vector<unsigned char> DepthPicture(const std::vector<FlatTriangle>& triangles) {
    std::vector<unsigned char> rgba;
    engine::FillTriangles(triangles, kSide, kSide, 1, rgba);
    return rgba;
}

// Draws one face at a time over the last: no depth test between faces.
std::vector<unsigned char> PainterPicture(const std::vector<FlatTriangle>& triangles) {
    std::vector<unsigned char> rgba(kSide * kSide * 4, 0);
    for (const FlatTriangle& t : triangles) engine::FillTriangles({t}, kSide, kSide, 1, rgba);
    return rgba;
}

int PixelsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int apart = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
        apart += most > 40;
    }
    return apart;
}

const unsigned char* Px(const std::vector<unsigned char>& rgba, int x, int y) {
    return &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
}

TEST(SoftRasterTest, NearestFaceWinsInEitherOrderAndEdgesBlend) {
    const FlatTriangle nearRed = Tri({0, 0}, {32, 0}, {0, 32}, 1, 1, 1, kRed);
    const FlatTriangle farGreen = Tri({0, 0}, {32, 0}, {32, 32}, 2, 2, 2, kGreen);
    for (const auto& order : {std::vector{nearRed, farGreen}, std::vector{farGreen, nearRed}}) {
        const auto rgba = DepthPicture(order);
        EXPECT_EQ(Px(rgba, 20, 4)[0], 255);  // both cover it: red is nearer
        EXPECT_EQ(Px(rgba, 20, 4)[1], 0);
        EXPECT_EQ(Px(rgba, 28, 20)[1], 255);  // green alone
        EXPECT_EQ(Px(rgba, 2, 20)[0], 255);   // red alone
        EXPECT_EQ(Px(rgba, 10, 28)[3], 0);    // neither: untouched
    }
    // A half-covered pixel blends over an opaque background.
    std::vector<unsigned char> rgba(kSide * kSide * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 2] = rgba[i + 3] = 255;
    engine::FillTriangles({Tri({0, 0}, {10.5f, 0}, {10.5f, 32}, 1, 1, 1, kRed),
                           Tri({0, 0}, {10.5f, 32}, {0, 32}, 1, 1, 1, kRed)},
                          kSide, kSide, 4, rgba);
    EXPECT_EQ(Px(rgba, 10, 31)[3], 255);
    EXPECT_NEAR(Px(rgba, 10, 31)[0], 128, 40);
    EXPECT_NEAR(Px(rgba, 10, 31)[2], 128, 40);
}

TEST(SoftRasterTest, AFaceFlushOnAnotherIsDrawnOnTopWhenBuiltLater) {
    const FlatTriangle side = Tri({0, 0}, {32, 0}, {0, 32}, 1, 1, 1, kRed);
    const FlatTriangle trim = Tri({0, 0}, {32, 0}, {0, 32}, 1.00002f, 1.00002f, 1.00002f, kGreen);
    const auto rgba = DepthPicture({side, trim});
    EXPECT_EQ(Px(rgba, 5, 5)[1], 255);
    std::vector<FlatTriangle> faces = {side, trim};
    engine::OrderForPainter(faces, 64);
    ASSERT_EQ(faces.size(), 1u) << "the side is hidden everywhere";
    EXPECT_EQ(faces[0].color, kGreen);
}

struct OrderCase {
    const char* name;
    std::vector<FlatTriangle> faces;
    bool splits;  // whether faces must be cut to be drawn in order
};

TEST(SoftRasterTest, PainterOrderDrawsWhatTheDepthBufferShows) {
    const OrderCase cases[] = {
        // A floor running far back past a post; where they overlap the floor is nearer, yet its centroid
        // is farther than the post's.
        {"long face next to a short one",
         {Tri({0, 20}, {32, 20}, {16, 0}, 1, 1, 14, kRed), Tri({4, 31}, {28, 31}, {16, 14}, 5, 5, 5, kBlue)},
         false},
        // Two faces tilted through each other: each is in front on one side of the cut.
        {"faces passing through each other",
         {Tri({0, 4}, {32, 4}, {16, 30}, 1, 1, 9, kRed), Tri({0, 28}, {32, 28}, {16, 2}, 1, 1, 9, kGreen)},
         true},
        {"a face hidden behind another",
         {Tri({0, 0}, {32, 0}, {0, 32}, 1, 1, 1, kRed), Tri({2, 2}, {20, 2}, {2, 20}, 3, 3, 3, kBlue)},
         false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FlatTriangle> byCentroid = c.faces;
        std::stable_sort(byCentroid.begin(), byCentroid.end(),
                         [](const FlatTriangle& a, const FlatTriangle& b) { return a.depth > b.depth; });
        std::vector<FlatTriangle> ordered = c.faces;
        engine::OrderForPainter(ordered, 256);
        const auto truth = DepthPicture(c.faces);
        EXPECT_LE(PixelsApart(PainterPicture(ordered), truth), 2);
        EXPECT_EQ(ordered.size() > c.faces.size(), c.splits);
        if (c.faces.size() == 2 && !c.splits && ordered.size() == c.faces.size()) {
            EXPECT_GT(PixelsApart(PainterPicture(byCentroid), truth), 6) << "the case shows nothing";
        }
    }
}

TEST(SoftRasterTest, ProjectionKeepsTheFacesTowardTheEyeLitByTheLight) {
    // A unit cube seen along -z from a corner: three faces, six triangles; the top is lit from above.
    const engine::Mat4 view = glm::lookAt(engine::Vec3(3, 3, 3), engine::Vec3(0), engine::Vec3(0, 1, 0));
    std::vector<FlatTriangle> faces;
    engine::FlatLight light;
    light.direction = glm::mat3(view) * engine::Vec3(0, -1, 0);
    light.ambient = 0.25f;
    engine::ProjectMesh(*engine::Meshes::Box(), view, Color(1, 1, 1, 1), light, faces);
    ASSERT_EQ(faces.size(), 6u);
    float brightest = 0, darkest = 1;
    for (const FlatTriangle& t : faces) {
        brightest = std::max(brightest, t.color.r);
        darkest = std::min(darkest, t.color.r);
        for (float z : t.depths) EXPECT_GT(z, 0);
    }
    EXPECT_NEAR(brightest, 1.0f, 1e-4f);
    EXPECT_NEAR(darkest, 0.25f, 1e-4f);
}

}  // namespace
