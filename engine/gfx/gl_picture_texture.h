// engine::GlPictureTexture: the picture atlas (PictureAtlas) on the GPU, RGBA with the atlas's own mip
// levels; at a bind, what changed in each level since the last one is sent. Used by the GL renderer's
// canvas pass.
#pragma once
#include <cstdint>

namespace engine {

class PictureAtlas;

class GlPictureTexture {
public:
    // Needs a current GL context; false when the texture could not be made. Its storage is allocated
    // with the first picture.
    bool Create();
    void Destroy();
    // Binds the texture to this texture unit, after uploading the parts of the atlas that changed (a page
    // that was never given a picture is not uploaded).
    void Bind(const PictureAtlas& atlas, int unit);

private:
    unsigned texture_ = 0;
    std::uint64_t revision_ = 0;
    bool allocated_ = false;
};

}  // namespace engine
