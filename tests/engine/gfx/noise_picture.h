// A picture of seeded noise in every channel, alpha included, so premultiplying and every 2 x 2 mean meet
// all kinds of values (and rounding cases).
#pragma once
#include <cstdint>

#include "engine/gfx/picture_atlas.h"

namespace gfxtest {

inline engine::Picture NoisePicture(int width, int height, std::uint32_t seed) {
    engine::Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t x = seed * 2654435761u + 1;
    for (unsigned char& v : p.rgba) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<unsigned char>(x >> 24);
    }
    return p;
}

}  // namespace gfxtest
