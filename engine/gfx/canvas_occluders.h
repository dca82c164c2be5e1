// engine::FindCanvasOccluders: the parts of a canvas frame that a later opaque box covers whole, so a
// backend may leave what lies under them unshaded (the continue offer's and the game-over card's panels over
// their own soft shadows, the HUD under a card). Only where the box writes its colour at full alpha, which
// replaces whatever was below it to the bit. Plain arithmetic on the list: headless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/canvas_draw_list.h"

namespace engine {

struct CanvasOccluder {
    // Canvas units: every pixel centre inside gets the box's colour at alpha 1.
    CanvasRect inner;
    // The box's first vertex: what the list lays out before it is hidden there, the box and what follows
    // are not.
    std::uint32_t firstVertex = 0;
};

// Appends to out (cleared first) each quad from firstIndex on that is an untextured box, no ring and no
// fill cut, unrotated, one colour at its corners with alpha 1 or more, whose fully opaque inside (its
// edge less its corners' rounding and two pixels of soft edge, at `scale` pixels a unit) spans at least
// minPixels pixels.
void FindCanvasOccluders(const CanvasDrawList& list, std::size_t firstIndex, float scale, float minPixels,
                         std::vector<CanvasOccluder>& out);

}  // namespace engine
