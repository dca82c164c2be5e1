// CanvasDrawList: shape quads carrying what the fragment shader needs to draw their soft edges, the icon
// drawings and text quads.
#include "engine/gfx/canvas_draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Room around a shape for its anti-aliased edge, in canvas units (a little over one pixel at any scale).
constexpr float kPad = 3;
// Each value goes into shape.x as a float and is compared exactly. canvas_backdrop.cpp and
// canvas_occluders.cpp hold their own copies of kBox (and kFlat in the first), so a renumbering
// has to reach them too.
constexpr float kBox = 0, kText = 1, kTriangle = 2, kFlat = 3, kPicture = 4;
// Scales the three colour channels and leaves alpha alone, so a darker detail keeps the
// transparency of the icon it sits on.
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

// Both lists go together: the indices are absolute positions in vertices_, so keeping either one
// alone would leave them pointing at the wrong corners.
void CanvasDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
}

// Appends four corners, counter-clockwise from the bottom-left, and two triangles over them.
// FindCanvasBackdrop and FindCanvasOccluders recognise quads by this exact corner and index order.
// The caller's shape.y and shape.z are ignored and replaced by the real half size; empty or
// invisible shapes must be dropped before the call.
void CanvasDrawList::Quad(const CanvasRect& r, float rotationDeg, Color c, const Vec4& shape,
                          const Vec4& fill) {
    const Vec2 half = r.size() * 0.5f;
    const Vec2 center = r.center();
    // Flat, text and picture quads end exactly on the rectangle; padding a picture would stretch
    // its uvs past r. A 100 x 40 box has half (50, 20) but is laid out with ext (53, 23).
    const bool padded = shape.x != kFlat && shape.x != kText && shape.x != kPicture;
    const Vec2 ext = half + Vec2(padded ? kPad : 0);
    const float a = glm::radians(rotationDeg);
    const float cs = std::cos(a), sn = std::sin(a);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& k : corners) {
        const Vec2 local = k * ext;
        CanvasVertex v;
        // Positive angles turn counter-clockwise, since y grows up: at 90 degrees the local point
        // (53, 0) lands 53 above the centre. Local stays unrotated, so position - local is the
        // same at all four corners only without a rotation, which is what the occluder search
        // tests.
        v.position = center + Vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
        v.local = local;
        v.uv = Vec2(0);
        v.color = c;
        // The half size without the padding, so the shape's edge stays where the caller put it.
        v.shape = Vec4(shape.x, half.x, half.y, shape.w);
        v.fill = fill;
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void CanvasDrawList::Box(const CanvasRect& r, Color c, float radius, float rotationDeg, float thickness) {
    const Vec2 s = r.size();
    // This must come before the clamp below, whose upper bound would be negative for an inverted
    // rectangle; std::clamp needs its bounds in order.
    if (s.x <= 0 || s.y <= 0 || c.a <= 0) return;
    // A 100 x 40 box asked for radius 30 gets 20, which makes its short ends half circles.
    radius = std::clamp(radius, 0.0f, std::min(s.x, s.y) * 0.5f);
    // Fill method 0 with amount 1 means uncut. A negative thickness becomes 0, which is a solid
    // box.
    Quad(r, rotationDeg, c, Vec4(kBox, 0, 0, radius), Vec4(0, 1, 0, std::max(0.0f, thickness)));
}

void CanvasDrawList::FilledBox(const CanvasRect& r, Color c, float radius, CanvasFill fill, float amount) {
    const Vec2 s = r.size();
    if (s.x <= 0 || s.y <= 0 || c.a <= 0) return;
    amount = std::clamp(amount, 0.0f, 1.0f);
    // An amount of 0 hides the image only when there is a fill method; with None the quad is added
    // whatever the amount.
    if (fill != CanvasFill::None && amount <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(s.x, s.y) * 0.5f);
    Quad(r, 0, c, Vec4(kBox, 0, 0, radius), Vec4(static_cast<float>(fill), amount, 0, 0));
}

// A square box whose radius is half its side, so the four rounded corners meet in a circle. A
// radius of zero or less gives an empty rectangle, which Box drops.
void CanvasDrawList::Circle(Vec2 center, float radius, Color c) {
    Box({center - Vec2(radius), center + Vec2(radius)}, c, radius);
}

void CanvasDrawList::Ring(Vec2 center, float radius, float thickness, Color c) {
    Box({center - Vec2(radius), center + Vec2(radius)}, c, radius, 0, thickness);
}

// Calls Quad directly because Box always writes an uncut fill. A sweep of 90 degrees becomes an
// amount of 0.25, and sweeps past 360 stop at a full ring.
void CanvasDrawList::Arc(Vec2 center, float radius, float thickness, float startDeg, float sweepDeg,
                         Color c) {
    if (radius <= 0 || c.a <= 0 || sweepDeg <= 0) return;
    Quad({center - Vec2(radius), center + Vec2(radius)}, 0, c, Vec4(kBox, 0, 0, radius),
         Vec4(static_cast<float>(CanvasFill::Radial360), std::min(1.0f, sweepDeg / 360.0f),
              glm::radians(startDeg), thickness));
}

// Draws a box turned about the middle of the segment, longer than it by half a thickness at each
// end so the round caps are centred on a and b. From (0, 0) to (30, 40) with thickness 10: length
// 50, half size (30, 5), turned about 53 degrees around (15, 20). Equal ends leave a dot as wide
// as the thickness.
void CanvasDrawList::Line(Vec2 a, Vec2 b, float thickness, Color c) {
    const Vec2 d = b - a;
    const float len = glm::length(d);
    const Vec2 mid = (a + b) * 0.5f;
    const Vec2 half(len * 0.5f + thickness * 0.5f, thickness * 0.5f);
    Box({mid - half, mid + half}, c, thickness * 0.5f, glm::degrees(std::atan2(d.y, d.x)));
}

// r is the size before the rotation: turned by 90 degrees, the triangle's width and height on the
// canvas swap. The radius is passed on without the clamp Box applies.
void CanvasDrawList::Triangle(const CanvasRect& r, Color c, float rotationDeg, float radius) {
    const Vec2 s = r.size();
    if (s.x <= 0 || s.y <= 0 || c.a <= 0) return;
    Quad(r, rotationDeg, c, Vec4(kTriangle, 0, 0, radius), Vec4(0, 1, 0, 0));
}

// Lays out its own corners because Quad gives all four the same colour. Corners 0 and 1 are the
// bottom edge, 2 and 3 the top, and the colours are interpolated between them.
void CanvasDrawList::Gradient(const CanvasRect& r, Color top, Color bottom) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vec2 pts[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (int i = 0; i < 4; ++i) {
        CanvasVertex v;
        v.position = pts[i];
        v.local = Vec2(0);
        v.uv = Vec2(0);
        v.color = i < 2 ? bottom : top;
        v.shape = Vec4(kFlat, 0, 0, 0);
        v.fill = Vec4(0, 1, 0, 0);
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void CanvasDrawList::Picture(const CanvasRect& r, Vec2 uvTopLeft, Vec2 uvBottomRight, Color c) {
    const Vec2 s = r.size();
    if (s.x <= 0 || s.y <= 0 || c.a <= 0) return;
    // Read before Quad appends, so it names the first of the four new vertices whose zero uvs are
    // filled in below.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    Quad(r, 0, c, Vec4(kPicture, 0, 0, 0), Vec4(0, 1, 0, 0));
    // Canvas y grows up, atlas v grows down: the corners are min (bottom-left), +x, max, +y.
    const Vec2 uvs[4] = {
        {uvTopLeft.x, uvBottomRight.y}, uvBottomRight, {uvBottomRight.x, uvTopLeft.y}, uvTopLeft};
    for (int i = 0; i < 4; ++i) vertices_[base + static_cast<std::uint32_t>(i)].uv = uvs[i];
}

float CanvasDrawList::Text(FontLibrary& fonts, std::string_view utf8, Vec2 origin, float size, Color c,
                           bool bold) {
    // LayoutLine appends to the vector it is given, so quads of the previous string would be drawn
    // again without this.
    glyphScratch_.clear();
    // Laid out even for an invisible colour, because the caller still gets the advance to place
    // what follows.
    const float advance = fonts.LayoutLine(utf8, size, bold, &glyphScratch_);
    if (c.a <= 0) return advance;
    for (const GlyphQuad& g : glyphScratch_) {
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        const Vec2 pts[4] = {origin + g.min, origin + Vec2(g.max.x, g.min.y), origin + g.max,
                             origin + Vec2(g.min.x, g.max.y)};
        // The same corner order as pts: the glyph's bottom edge takes the larger v, since atlas
        // rows run downwards.
        const Vec2 uvs[4] = {{g.uvTopLeft.x, g.uvBottomRight.y},
                             g.uvBottomRight,
                             {g.uvBottomRight.x, g.uvTopLeft.y},
                             g.uvTopLeft};
        for (int i = 0; i < 4; ++i) {
            CanvasVertex v;
            v.position = pts[i];
            v.uv = uvs[i];
            v.local = Vec2(0);
            v.color = c;
            v.shape = Vec4(kText, 0, 0, 0);
            v.fill = Vec4(0, 1, 0, 0);
            vertices_.push_back(v);
        }
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return advance;
}

// Draws in the largest square centred in r, so a wide or tall rectangle leaves its ends empty. For
// a 48 x 32 rectangle s is 32 and u is 16, and P(0.5, 0) lies 8 units right of the centre. Shapes
// added later lie on top, so the order within a case matters.
void CanvasDrawList::Icon(CanvasIcon icon, const CanvasRect& r, Color c) {
    const float s = std::min(r.size().x, r.size().y);
    if (s <= 0 || c.a <= 0) return;
    const Vec2 o = r.center();
    const float u = s * 0.5f;  // one unit of the icon's -1..1 drawing square
    auto P = [&](float x, float y) { return o + Vec2(x, y) * u; };
    // The first corner must be the lower left one; swapped corners give a negative size, which Box
    // and Triangle drop.
    auto R = [&](float x0, float y0, float x1, float y1) { return CanvasRect{P(x0, y0), P(x1, y1)}; };
    const Color dark = Shade(c, 0.72f);
    switch (icon) {
        case CanvasIcon::Play:
            Triangle(R(-0.5f, -0.7f, 0.75f, 0.7f), c, 0, 0.08f * s);
            break;
        case CanvasIcon::Pause:
            Box(R(-0.5f, -0.65f, -0.14f, 0.65f), c, 0.06f * s);
            Box(R(0.14f, -0.65f, 0.5f, 0.65f), c, 0.06f * s);
            break;
        case CanvasIcon::Close:
            Line(P(-0.55f, -0.55f), P(0.55f, 0.55f), 0.2f * s, c);
            Line(P(-0.55f, 0.55f), P(0.55f, -0.55f), 0.2f * s, c);
            break;
        case CanvasIcon::Back:
            // The shaft stops just short of the point where both head strokes start, so its round
            // cap stays within theirs.
            Line(P(0.65f, 0), P(-0.55f, 0), 0.18f * s, c);
            Line(P(-0.6f, 0), P(-0.08f, 0.52f), 0.18f * s, c);
            Line(P(-0.6f, 0), P(-0.08f, -0.52f), 0.18f * s, c);
            break;
        case CanvasIcon::Check:
            Line(P(-0.62f, 0.02f), P(-0.15f, -0.45f), 0.2f * s, c);
            Line(P(-0.15f, -0.45f), P(0.62f, 0.5f), 0.2f * s, c);
            break;
        case CanvasIcon::ChevronsUp:
            // The lower chevron spans -0.55 to -0.05 and the upper 0.05 to 0.55, which leaves the
            // pair centred.
            for (float y : {-0.55f, 0.05f}) {
                Line(P(-0.6f, y), P(0, y + 0.5f), 0.2f * s, c);
                Line(P(0, y + 0.5f), P(0.6f, y), 0.2f * s, c);
            }
            break;
        case CanvasIcon::Coin:
            Circle(o, 0.95f * u, c);
            Ring(o, 0.74f * u, 0.1f * s, dark);
            Box(R(-0.13f, -0.42f, 0.13f, 0.42f), dark, 0.12f * s);
            // The white glint takes its alpha from c as well, so it fades together with the coin.
            Circle(P(-0.42f, 0.42f), 0.12f * u, Color(1, 1, 1, 0.55f * c.a));
            break;
        case CanvasIcon::Skins:  // the cart
            Box(R(-0.95f, 0.34f, 0.95f, 0.56f), c, 0.06f * s);
            Box(R(-0.78f, -0.32f, 0.78f, 0.4f), c, 0.1f * s);
            Circle(P(-0.45f, -0.5f), 0.24f * u, c);
            Circle(P(0.45f, -0.5f), 0.24f * u, c);
            Circle(P(-0.45f, -0.5f), 0.09f * u, dark);
            Circle(P(0.45f, -0.5f), 0.09f * u, dark);
            break;
        case CanvasIcon::Ranking:
            Box(R(-0.88f, -0.7f, -0.34f, 0.12f), c, 0.05f * s);
            Box(R(-0.26f, -0.7f, 0.26f, 0.72f), c, 0.05f * s);
            Box(R(0.34f, -0.7f, 0.88f, -0.16f), c, 0.05f * s);
            break;
        case CanvasIcon::Achievements:  // a cup
            // The handles are centred on the sides of the bowl and come first, so the bowl hides
            // their inner halves.
            Ring(P(-0.52f, 0.42f), 0.24f * u, 0.09f * s, c);
            Ring(P(0.52f, 0.42f), 0.24f * u, 0.09f * s, c);
            // The radius asked for is 0.8u, but Box limits it to 0.45u, half of the bowl's 0.9u
            // height. That rounds the top as well, so the next box squares it off again.
            Box(R(-0.52f, -0.12f, 0.52f, 0.78f), c, 0.4f * s);
            Box(R(-0.52f, 0.4f, 0.52f, 0.78f), c, 0.03f * s);
            Box(R(-0.1f, -0.5f, 0.1f, 0), c);
            Box(R(-0.45f, -0.78f, 0.45f, -0.48f), c, 0.06f * s);
            Circle(P(0, 0.38f), 0.14f * u, dark);
            break;
        case CanvasIcon::MoreGames:
            Box(R(-0.85f, 0.07f, -0.07f, 0.85f), c, 0.16f * s);
            Box(R(0.07f, 0.07f, 0.85f, 0.85f), c, 0.16f * s);
            Box(R(-0.85f, -0.85f, -0.07f, -0.07f), c, 0.16f * s);
            Circle(P(0.46f, -0.46f), 0.4f * u, c);
            break;
        case CanvasIcon::SoundOn:
        case CanvasIcon::SoundOff:
            Box(R(-0.85f, -0.28f, -0.45f, 0.28f), c, 0.05f * s);
            // Turned by 180 degrees, the triangle points left into the small box and its wide side
            // faces right.
            Triangle(R(-0.75f, -0.68f, 0.0f, 0.68f), c, 180, 0.05f * s);
            if (icon == CanvasIcon::SoundOn) {
                // Angles run clockwise from the top, so 45 to 135 degrees is centred on the
                // right-hand side.
                Arc(P(-0.1f, 0), 0.45f * u, 0.12f * s, 45, 90, c);
                Arc(P(-0.1f, 0), 0.8f * u, 0.12f * s, 45, 90, c);
            } else {
                Line(P(0.25f, -0.3f), P(0.85f, 0.3f), 0.14f * s, c);
                Line(P(0.25f, 0.3f), P(0.85f, -0.3f), 0.14f * s, c);
            }
            break;
        case CanvasIcon::VibrationOn:
        case CanvasIcon::VibrationOff:
            // The zero is the rotation; the last argument is the thickness that makes this an
            // outline.
            Box(R(-0.34f, -0.78f, 0.34f, 0.78f), c, 0.12f * s, 0, 0.1f * s);
            Box(R(-0.1f, -0.64f, 0.1f, -0.56f), c, 0.04f * s);
            if (icon == CanvasIcon::VibrationOn) {
                Line(P(-0.58f, -0.32f), P(-0.58f, 0.32f), 0.1f * s, c);
                Line(P(0.58f, -0.32f), P(0.58f, 0.32f), 0.1f * s, c);
                Line(P(-0.82f, -0.18f), P(-0.82f, 0.18f), 0.1f * s, c);
                Line(P(0.82f, -0.18f), P(0.82f, 0.18f), 0.1f * s, c);
            } else {
                Line(P(-0.75f, -0.75f), P(0.75f, 0.75f), 0.13f * s, c);
            }
            break;
    }
}

}  // namespace engine
