// engine::FindCanvasBackdrop: whether a canvas frame starts with one opaque colour over the whole target
// (the loading screen's white, a full-screen panel), so a backend can clear to it instead of shading every
// pixel of that quad. Under a software rasteriser the quad is the costliest draw of such a frame; the clear
// is a fill. Only where the two give the very same 8-bit pixels. Plain arithmetic on the list: headless.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/gfx/canvas_draw_list.h"

namespace engine {

struct CanvasBackdrop {
    // The colour, channel by channel, as the 8-bit value both paths write.
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    // Indices of the list the quad takes (draw the rest from here).
    std::size_t skipIndices = 0;
};

// True (and out filled) when the list's first quad is an untextured rectangle with square corners, no ring
// and no fill cut, one colour at its four corners, fully opaque, covering every pixel of a width x height
// target once mapped by offset + position * scale, and every channel is clearly one 8-bit value (a value
// halfway between two could round apart in the shader's output and in the clear).
bool FindCanvasBackdrop(const CanvasDrawList& list, Vec2 offset, float scale, int width, int height,
                        CanvasBackdrop& out);

}  // namespace engine
