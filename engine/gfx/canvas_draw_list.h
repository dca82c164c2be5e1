// engine::CanvasDrawList: the 2D geometry of one UI frame in canvas units (origin bottom-left): shapes
// with soft anti-aliased edges (rounded rectangles, circles, rings, triangles), image fills, the built-in
// icons and distance-field text. Built on the CPU with no GPU; a backend uploads vertices() and draws them
// in order (the GL backend with one program per kind of shape). Cleared and refilled every frame without
// allocating once warm.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/font.h"

namespace engine {

// How an image is cut by its fill amount.
enum class CanvasFill : std::uint8_t { None, Horizontal, Vertical, Radial360 };

// The built-in icons of the game's buttons.
enum class CanvasIcon : std::uint8_t {
    Play,
    Pause,
    Skins,
    Ranking,
    Achievements,
    MoreGames,
    SoundOn,
    SoundOff,
    VibrationOn,
    VibrationOff,
    Close,
    Coin,
    Back,
    Check,
    ChevronsUp,  // two chevrons pointing up: something coming from below the screen
};

struct CanvasVertex {
    Vec2 position;  // canvas units
    Vec2 uv;        // atlas coordinates for text; unused by shapes
    Vec2 local;     // canvas units from the shape's centre, before its rotation (distance, fill)
    Color color;
    // x: kind (0 box, 1 text, 2 triangle pointing +x, 3 flat, 4 picture), y, z: half size, w: corner
    // radius.
    Vec4 shape;
    // x: fill method, y: amount, z: start angle (radians clockwise from the top), w: ring thickness (0 =
    // solid)
    Vec4 fill;
};

struct CanvasRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

class CanvasDrawList {
public:
    void Clear();

    // A rectangle with rounded corners (radius in canvas units, clamped to half the short side); a
    // rotation in degrees turns it about its centre. thickness > 0 draws only an outline that wide.
    void Box(const CanvasRect& r, Color c, float radius = 0, float rotationDeg = 0, float thickness = 0);
    // An image: a box cut by a fill. Radial360 fills clockwise from the top.
    void FilledBox(const CanvasRect& r, Color c, float radius, CanvasFill fill, float amount);
    void Circle(Vec2 center, float radius, Color c);
    void Ring(Vec2 center, float radius, float thickness, Color c);
    // Part of a ring: from startDeg (clockwise from the top) over sweepDeg.
    void Arc(Vec2 center, float radius, float thickness, float startDeg, float sweepDeg, Color c);
    // A line with round caps.
    void Line(Vec2 a, Vec2 b, float thickness, Color c);
    // An isosceles triangle inscribed in r pointing along rotationDeg (0 = right), with rounded corners.
    void Triangle(const CanvasRect& r, Color c, float rotationDeg = 0, float radius = 0);
    // A vertical gradient box (top to bottom colours), square corners.
    void Gradient(const CanvasRect& r, Color top, Color bottom);
    void Icon(CanvasIcon icon, const CanvasRect& r, Color c);
    // A picture of the picture atlas (PictureAtlas) stretched over r and tinted by c; the uvs are its
    // top-left and bottom-right corners.
    void Picture(const CanvasRect& r, Vec2 uvTopLeft, Vec2 uvBottomRight, Color c);

    // One line of text with its baseline starting at origin, in canvas units. Returns the advance.
    float Text(FontLibrary& fonts, std::string_view utf8, Vec2 origin, float size, Color c,
               bool bold = false);

    const std::vector<CanvasVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    void Quad(const CanvasRect& r, float rotationDeg, Color c, const Vec4& shape, const Vec4& fill);
    std::vector<CanvasVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<GlyphQuad> glyphScratch_;
};

}  // namespace engine
