// GlPictureTexture: one RGBA texture the size of the picture atlas; mip levels keep small cards smooth.
#include "engine/gfx/gl_picture_texture.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "engine/gfx/picture_atlas.h"

namespace engine {

// Only the name is made here: the page's storage waits for the first picture (Bind), so the start pays
// nothing for a page nobody sees yet.
bool GlPictureTexture::Create() {
    glGenTextures(1, &texture_);
    allocated_ = false;
    revision_ = 0;
    return texture_ != 0 && glGetError() == GL_NO_ERROR;
}

void GlPictureTexture::Destroy() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    allocated_ = false;
}

void GlPictureTexture::Bind(const PictureAtlas& atlas, int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (revision_ == atlas.revision()) return;
    // An empty page is never sampled: only a made picture is drawn.
    if (atlas.empty() && !allocated_) {
        revision_ = atlas.revision();
        return;
    }
    bool whole = false;
    if (!allocated_) {
        for (int k = 0; k < PictureAtlas::kLevels; ++k) {
            const int size = PictureAtlas::LevelSize(k);
            glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, PictureAtlas::kLevels - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        allocated_ = true;
        whole = true;  // storage made without pixels holds nothing defined
    }
    // Only what changed goes up, level by level from the atlas's own chain: a picture costs its own
    // rectangle, not the page, and the GPU never rebuilds the mip levels (a software GL would stop the frame
    // for it).
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int k = 0; k < PictureAtlas::kLevels; ++k) {
        const int size = PictureAtlas::LevelSize(k);
        const PictureAtlas::Area a =
            whole ? PictureAtlas::Area{0, 0, size, size} : atlas.ChangedSince(revision_, k);
        if (a.empty()) continue;
        const std::vector<unsigned char>& pixels = k == 0 ? atlas.pixels() : atlas.level(k);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
        glTexSubImage2D(GL_TEXTURE_2D, k, a.x, a.y, a.width, a.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        &pixels[(static_cast<std::size_t>(a.y) * size + a.x) * 4]);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    revision_ = atlas.revision();
}

}  // namespace engine
