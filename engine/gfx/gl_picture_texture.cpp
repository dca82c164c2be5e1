// GlPictureTexture: one RGBA texture the size of the picture atlas; mip levels keep small cards smooth.
#include "engine/gfx/gl_picture_texture.h"

#include <epoxy/gl.h>

#include "engine/gfx/picture_atlas.h"

namespace engine {

// Only the name is made here: the page's storage and its mip levels wait for the first picture (Bind). A
// software GL builds its blit shaders the first time it makes mip levels, which would otherwise stand
// between the start and the first frame for a page nobody sees yet.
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
    if (atlas.empty()) {
        revision_ = atlas.revision();
        return;
    }
    if (!allocated_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureAtlas::kWidth, PictureAtlas::kHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        allocated_ = true;
    }
    // Pictures are few and made once, so the whole page goes up when one is added.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, PictureAtlas::kWidth, PictureAtlas::kHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, atlas.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    revision_ = atlas.revision();
}

}  // namespace engine
