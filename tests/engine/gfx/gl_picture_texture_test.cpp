// The picture page on the GPU: its kept mip levels are what the GPU's own generator makes from the page,
// and sending only what changed, bind after bind (and after a clear), leaves every level of the texture
// equal to the atlas's.
#include "engine/gfx/gl_picture_texture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/picture_atlas.h"
#include "tests/engine/gfx/noise_picture.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

using engine::PictureAtlas;

class GlPictureTextureTest : public gfxtest::OffscreenGlTest {
protected:
    static std::vector<unsigned char> ReadLevel(unsigned texture, int level) {
        const int size = PictureAtlas::LevelSize(level);
        std::vector<unsigned char> out(static_cast<std::size_t>(size) * size * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    static unsigned Bound() {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return static_cast<unsigned>(name);
    }
    static void Place(PictureAtlas& atlas, const std::string& name, int w, int h, std::uint32_t seed) {
        atlas.Promise(name, [=] { return gfxtest::NoisePicture(w, h, seed); });
        ASSERT_NE(atlas.Find(name), nullptr);
    }
    // Texels further apart than `tolerance` in any channel, and the first of them.
    static int Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                           int tolerance, std::size_t& first) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::abs(int{a[i]} - int{b[i]}) > tolerance && n++ == 0) first = i;
        }
        return n;
    }
};

// Pictures the screen shows were made by the GPU's generator before: the kept levels must equal it, to the
// byte on the software GL the screenshots are taken with (another driver may round its own way).
TEST_F(GlPictureTextureTest, KeptLevelsEqualTheGpusOwnMipLevels) {
    PictureAtlas atlas;
    Place(atlas, "a", 236, 132, 1);
    Place(atlas, "b", 77, 131, 2);
    Place(atlas, "c", 901, 45, 3);
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const int tolerance = renderer.find("llvmpipe") != std::string::npos ? 0 : 1;
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureAtlas::kWidth, PictureAtlas::kHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, atlas.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    for (int k = 1; k < PictureAtlas::kLevels; ++k) {
        std::size_t first = 0;
        const std::vector<unsigned char> gpu = ReadLevel(texture, k);
        EXPECT_EQ(Differences(gpu, atlas.level(k), tolerance, first), 0)
            << "level " << k << ", first at byte " << first << ": gpu " << int{gpu[first]} << ", kept "
            << int{atlas.level(k)[first]} << " (" << renderer << ")";
    }
    glDeleteTextures(1, &texture);
}

TEST_F(GlPictureTextureTest, EveryLevelFollowsTheAtlasBindAfterBind) {
    PictureAtlas atlas;
    engine::GlPictureTexture texture;
    ASSERT_TRUE(texture.Create());
    texture.Bind(atlas, 1);  // an empty page: nothing sent, nothing made
    const unsigned name = Bound();
    const auto expectSame = [&](const char* when) {
        for (int k = 0; k < PictureAtlas::kLevels; ++k) {
            const std::vector<unsigned char>& want = k == 0 ? atlas.pixels() : atlas.level(k);
            std::size_t first = 0;
            EXPECT_EQ(Differences(ReadLevel(name, k), want, 0, first), 0)
                << when << ": level " << k << ", first at byte " << first;
        }
    };
    Place(atlas, "first", 236, 132, 7);
    texture.Bind(atlas, 1);
    expectSame("the first picture");
    // Two at once, one starting a new row; then one alone beside them.
    Place(atlas, "wide", 800, 90, 8);
    Place(atlas, "next row", 33, 17, 9);
    texture.Bind(atlas, 1);
    expectSame("two pictures in one bind");
    Place(atlas, "beside", 60, 60, 10);
    texture.Bind(atlas, 1);
    texture.Bind(atlas, 1);  // unchanged: nothing to send
    expectSame("one more");
    // A clear leaves old pixels on the GPU unless the page goes up whole with the next picture.
    atlas.Clear();
    texture.Bind(atlas, 1);
    Place(atlas, "after the clear", 50, 40, 11);
    texture.Bind(atlas, 1);
    expectSame("after a clear");
    texture.Destroy();
}

}  // namespace
