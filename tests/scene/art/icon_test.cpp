// The icon drawn in process: pixels of the asked size, and an SVG whose polygons, painted in the order
// written, give the same picture.
#include "scene/art/icon.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/gfx/soft_raster.h"

namespace {

TEST(IconTest, PixelsHaveTheAskedSize) {
    for (int size : {1, 16, 48})
        EXPECT_EQ(scene::icon::Pixels(size).size(), static_cast<std::size_t>(size) * size * 4);
    EXPECT_TRUE(scene::icon::Pixels(0).empty());
    EXPECT_TRUE(scene::icon::Pixels(-3).empty());
}

TEST(IconTest, SvgPolygonsPaintThePicture) {
    const std::string svg = scene::icon::Svg();
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    // Equal depths: each polygon covers those written before it, as an SVG renderer paints.
    std::vector<engine::FlatTriangle> polygons;
    const std::regex polygon(
        "<polygon points=\"([-0-9.]+),([-0-9.]+) ([-0-9.]+),([-0-9.]+) ([-0-9.]+),([-0-9.]+)\" "
        "fill=\"#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})\"");
    for (std::sregex_iterator it(svg.begin(), svg.end(), polygon), end; it != end; ++it) {
        engine::FlatTriangle t;
        for (int k = 0; k < 3; ++k) t.points[k] = {std::stof((*it)[1 + 2 * k]), std::stof((*it)[2 + 2 * k])};
        auto channel = [&](int i) { return std::stoi((*it)[i].str(), nullptr, 16) / 255.0f; };
        t.color = engine::Color(channel(7), channel(8), channel(9), 1);
        polygons.push_back(t);
    }
    ASSERT_GT(polygons.size(), 100u);
    constexpr int kSize = 256;
    std::vector<unsigned char> painted(kSize * kSize * 4, 0);
    engine::FillTriangles(polygons, kSize, kSize, 2, painted);
    const std::vector<unsigned char> picture = scene::icon::Pixels(kSize);
    int covered = 0, apart = 0;
    for (std::size_t i = 0; i < painted.size(); i += 4) {
        if (painted[i + 3] < 255) continue;  // the tile, or a blended edge
        ++covered;
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(painted[i + c] - picture[i + c]));
        apart += most > 24;
    }
    EXPECT_GT(covered, kSize * kSize / 4) << "the cart fills a good part of the tile";
    EXPECT_LT(apart, covered / 100) << apart << " of " << covered << " cart pixels differ";
}

}  // namespace
