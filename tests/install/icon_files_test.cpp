// The icon files the build drew: each PNG has its size and shows a cart on a tile (not a blank or a
// flat square), and the SVG draws the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "tests/install/command.h"
#include "tests/install/install_tree.h"

namespace {

namespace fs = std::filesystem;

const fs::path kIcons = fs::path(TRUNDLO_BINARY_DIR) / "icons";

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Image Load(const fs::path& file) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return {};
    image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

TEST(IconFilesTest, EachSizeIsACartOnATile) {
    SKIP_WITHOUT_INSTALL_RULES();
    for (int size : install_test::kIconSizes) {
        SCOPED_TRACE(size);
        const Image image =
            Load(kIcons / fs::path(install_test::IconPath(size)).lexically_relative("share/icons"));
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        // Transparent round the tile, opaque in the middle.
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(image.At(x, y)[3], 0) << x << "," << y;
        }
        EXPECT_EQ(image.At(size / 2, size / 2)[3], 255);
        std::set<int> colours;
        int opaque = 0, red = 0, blue = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const unsigned char* p = image.At(x, y);
                if (p[3] < 255) continue;
                ++opaque;
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
                if (p[0] > p[1] + 80 && p[0] > p[2] + 80) ++red;   // the cart's body
                if (p[2] > p[0] + 60 && p[2] > p[1] + 10) ++blue;  // the tile
            }
        }
        EXPECT_GT(opaque, size * size * 6 / 10);
        EXPECT_GT(colours.size(), size >= 32 ? 40u : 12u);
        EXPECT_GT(red, size * size / 50) << "no cart";
        EXPECT_GT(blue, size * size / 5) << "no tile";
    }
}

TEST(IconFilesTest, TheSvgDrawsThePicture) {
    SKIP_WITHOUT_INSTALL_RULES();
    const std::string rsvg = install_test::FindProgram("rsvg-convert");
    if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
    platform_test::TempDir dir;
    for (int size : {64, 256}) {
        SCOPED_TRACE(size);
        const fs::path out = dir.Path() / (std::to_string(size) + ".png");
        const auto r =
            install_test::Run({rsvg, "-w", std::to_string(size), "-h", std::to_string(size),
                               (kIcons / "hicolor/scalable/apps/trundlo.svg").string(), "-o", out.string()});
        ASSERT_EQ(r.status, 0) << r.output;
        const Image svg = Load(out);
        const Image png =
            Load(kIcons / fs::path(install_test::IconPath(size)).lexically_relative("share/icons"));
        ASSERT_EQ(svg.width, size);
        ASSERT_EQ(png.width, size);
        // Edges are anti-aliased differently; a face drawn in the wrong order or missing shows as a patch.
        int apart = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const unsigned char *a = svg.At(x, y), *b = png.At(x, y);
                int most = std::abs(a[3] - b[3]);
                // the colour of a transparent pixel is nobody's business
                for (int c = 0; c < 3 && a[3] && b[3]; ++c) most = std::max(most, std::abs(a[c] - b[c]));
                if (most > 48) ++apart;
            }
        }
        EXPECT_LT(apart, size * size / 50) << "pixels apart of " << size * size;
    }
}

}  // namespace
