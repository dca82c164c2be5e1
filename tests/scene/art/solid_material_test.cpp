// The scene's opaque materials: one per colour as it prints to three decimals, whether the colour is asked
// for the first time, again with the same bits, or with bits that differ below the third decimal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/art/materials.h"

namespace {

using engine::Color;

TEST(SolidMaterial, ColoursThatPrintAlikeShareOneMaterial) {
    struct Case {
        const char* what;
        Color first, second;
        bool shared;
    } cases[] = {
        {"the same colour again", {0.25f, 0.5f, 0.75f, 1}, {0.25f, 0.5f, 0.75f, 1}, true},
        {"below the third decimal", {0.3f, 0.6f, 0.9f, 1}, {0.3001f, 0.6f, 0.9f, 1}, true},
        {"a step in the third decimal", {0.1f, 0.2f, 0.3f, 1}, {0.1f, 0.2f, 0.301f, 1}, false},
        {"another alpha", {0.7f, 0.1f, 0.1f, 1}, {0.7f, 0.1f, 0.1f, 0.5f}, false},
        {"the signs of zero", {0.0f, 0.4f, 0.4f, 1}, {-0.0f, 0.4f, 0.4f, 1}, false},  // "-0.000" is its own
    };
    for (const Case& c : cases) {
        // Each twice: the second answer of each comes from the colours already seen.
        for (int round = 0; round < 2; ++round) {
            const auto a = scene::Solid(c.first);
            const auto b = scene::Solid(c.second);
            ASSERT_TRUE(a && b) << c.what;
            EXPECT_EQ(a == b, c.shared) << c.what << ", round " << round;
            EXPECT_EQ(a, scene::Solid(c.first)) << c.what;
            EXPECT_FLOAT_EQ(a->color.b, c.first.b) << c.what;
        }
    }
    EXPECT_EQ(scene::Solid({0.25f, 0.5f, 0.75f, 1})->name, "solid 0.250,0.500,0.750,1.000");
}

TEST(SolidMaterial, ManyColoursMadeOnTheFlyKeepTheirOwnMaterials) {
    // Far more distinct colours than are remembered by their bits: each keeps its own material, and the
    // first ones are still found.
    const auto first = scene::Solid({0.001f, 0.9f, 0.9f, 1});
    for (int i = 1; i <= 600; ++i) {
        const Color c{static_cast<float>(i) / 1000.0f, 0.9f, 0.9f, 1};
        const auto m = scene::Solid(c);
        ASSERT_TRUE(m);
        EXPECT_EQ(m, scene::Solid(c)) << i;
        EXPECT_EQ(m == first, i == 1) << i;
    }
    EXPECT_EQ(scene::Solid({0.001f, 0.9f, 0.9f, 1}), first);
    const float nan = std::nanf("");
    const auto odd = scene::Solid({nan, 0.9f, 0.9f, 1});
    EXPECT_EQ(odd, scene::Solid({nan, 0.9f, 0.9f, 1}));
}

}  // namespace
