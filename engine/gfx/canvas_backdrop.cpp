// FindCanvasBackdrop: checks the first quad against everything that would make a pixel of it differ from
// a clear: its shape, its colour, its reach and the rounding of each channel.
#include "engine/gfx/canvas_backdrop.h"

#include <cmath>

namespace engine {
namespace {
// The kinds of CanvasVertex::shape.x that draw the vertex colour untouched inside their rectangle.
constexpr float kBox = 0, kFlat = 3;
// How far from a whole 8-bit step a channel may lie and still round to that step in any GL.
constexpr float kRoundingRoom = 0.25f;

bool Channel(float c, std::uint8_t& out) {
    if (!(c >= 0.0f && c <= 1.0f)) return false;
    const float v = c * 255.0f;
    const float k = std::round(v);
    if (std::fabs(v - k) > kRoundingRoom) return false;
    out = static_cast<std::uint8_t>(k);
    return true;
}
}  // namespace

bool FindCanvasBackdrop(const CanvasDrawList& list, Vec2 offset, float scale, int width, int height,
                        CanvasBackdrop& out) {
    const auto& idx = list.indices();
    const auto& vs = list.vertices();
    if (idx.size() < 6 || vs.size() < 4 || !(scale > 0) || width <= 0 || height <= 0) return false;
    // The quad as CanvasDrawList lays one out: four corners counter-clockwise from the bottom-left.
    const std::uint32_t b = idx[0];
    const std::uint32_t want[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    for (int i = 0; i < 6; ++i) {
        if (idx[static_cast<std::size_t>(i)] != want[i]) return false;
    }
    if (b + 3 >= vs.size()) return false;
    const CanvasVertex* q = &vs[b];
    const float kind = q[0].shape.x;
    if (kind != kBox && kind != kFlat) return false;
    for (int i = 1; i < 4; ++i) {
        if (q[i].shape != q[0].shape || q[i].fill != q[0].fill || q[i].color != q[0].color) return false;
    }
    const Color c = q[0].color;
    if (!(c.a >= 1.0f)) return false;
    // Square and upright: the corners share their edges' coordinates exactly, the first is the lowest.
    const Vec2 lo = q[0].position, hi = q[2].position;
    if (q[1].position != Vec2(hi.x, lo.y) || q[3].position != Vec2(lo.x, hi.y) || !(lo.x < hi.x) ||
        !(lo.y < hi.y))
        return false;
    Vec2 edgeLo = lo, edgeHi = hi;
    if (kind == kBox) {
        // No rounded corners, no ring, no cut; unrotated, so every corner sits at centre + local.
        if (q[0].shape.w != 0 || q[0].fill.x != 0 || q[0].fill.w != 0) return false;
        const Vec2 centre = q[0].position - q[0].local;
        for (int i = 1; i < 4; ++i) {
            if (q[i].position - q[i].local != centre) return false;
        }
        // The shape's own edge, inside the room its soft edge is padded with.
        const Vec2 half(q[0].shape.y, q[0].shape.z);
        edgeLo = centre - half;
        edgeHi = centre + half;
    }
    // Every pixel centre at least half a pixel inside the edge: the soft edge is fully opaque there.
    const Vec2 pxLo = offset + edgeLo * scale, pxHi = offset + edgeHi * scale;
    if (!(pxLo.x <= 0 && pxLo.y <= 0 && pxHi.x >= static_cast<float>(width) &&
          pxHi.y >= static_cast<float>(height)))
        return false;
    if (!Channel(c.r, out.rgba[0]) || !Channel(c.g, out.rgba[1]) || !Channel(c.b, out.rgba[2])) return false;
    out.rgba[3] = 255;
    out.skipIndices = 6;
    return true;
}

}  // namespace engine
