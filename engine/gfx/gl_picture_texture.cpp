// GlPictureTexture: one RGBA texture the size of the picture atlas; mip levels keep small cards smooth.
#include "engine/gfx/gl_picture_texture.h"

#include <epoxy/gl.h>

#include "engine/gfx/picture_atlas.h"

namespace engine {

bool GlPictureTexture::Create() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureAtlas::kWidth, PictureAtlas::kHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
    revision_ = 0;
    return glGetError() == GL_NO_ERROR;
}

void GlPictureTexture::Destroy() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
}

void GlPictureTexture::Bind(const PictureAtlas& atlas, int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (revision_ == atlas.revision()) return;
    // Pictures are few and made once, so the whole page goes up when one is added.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, PictureAtlas::kWidth, PictureAtlas::kHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, atlas.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    revision_ = atlas.revision();
}

}  // namespace engine
