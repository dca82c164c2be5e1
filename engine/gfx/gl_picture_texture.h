// engine::GlPictureTexture: the picture atlas (PictureAtlas) on the GPU, RGBA with mip levels, sent again
// whenever the atlas has changed since the last bind. Used by the GL renderer's canvas pass.
#pragma once
#include <cstdint>

namespace engine {

class PictureAtlas;

class GlPictureTexture {
public:
    // Needs a current GL context; false when the texture could not be made.
    bool Create();
    void Destroy();
    // Uploads the atlas if it changed, then binds the texture to this texture unit.
    void Bind(const PictureAtlas& atlas, int unit);

private:
    unsigned texture_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
