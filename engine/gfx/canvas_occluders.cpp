// FindCanvasOccluders: each quad as CanvasDrawList lays it out, checked for everything that would let a
// pixel under its inside show through.
#include "engine/gfx/canvas_occluders.h"

#include <algorithm>

namespace engine {
namespace {
constexpr float kBox = 0;
// How far the corner's rounding reaches in along the diagonal, per unit of radius (1 - 1/sqrt 2), with room.
constexpr float kCornerInset = 0.3f;
// The soft edge is whole at half its width inside the edge; its width is at most two pixels where both
// directions change (a corner).
constexpr float kSoftEdgePixels = 2;
}  // namespace

void FindCanvasOccluders(const CanvasDrawList& list, std::size_t firstIndex, float scale, float minPixels,
                         std::vector<CanvasOccluder>& out) {
    out.clear();
    if (!(scale > 0)) return;
    const auto& idx = list.indices();
    const auto& vs = list.vertices();
    for (std::size_t t = firstIndex; t + 5 < idx.size();) {
        const std::uint32_t b = idx[t];
        const std::uint32_t want[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        bool quad = b + 3 < vs.size();
        for (int i = 0; quad && i < 6; ++i) quad = idx[t + static_cast<std::size_t>(i)] == want[i];
        if (!quad) {
            t += 3;  // a lone triangle (an icon's) or a pattern of its own
            continue;
        }
        t += 6;
        const CanvasVertex* q = &vs[b];
        if (q[0].shape.x != kBox || q[0].fill.x != 0 || q[0].fill.w != 0 || !(q[0].color.a >= 1.0f)) continue;
        const Vec2 centre = q[0].position - q[0].local;
        bool same = true;
        for (int i = 1; i < 4 && same; ++i) {
            same = q[i].shape == q[0].shape && q[i].fill == q[0].fill && q[i].color == q[0].color &&
                   q[i].position - q[i].local == centre;
        }
        if (!same) continue;
        const float inset = q[0].shape.w * kCornerInset + kSoftEdgePixels / scale;
        const Vec2 half = Vec2(q[0].shape.y, q[0].shape.z) - Vec2(inset);
        if (!(half.x > 0 && half.y > 0)) continue;
        if (!(4 * half.x * half.y * scale * scale >= minPixels)) continue;
        out.push_back({{centre - half, centre + half}, b});
    }
}

}  // namespace engine
