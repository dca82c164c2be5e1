// Drawing meshes on the CPU, with no GPU and no display: a flat-shaded orthographic projection into
// triangles, and a supersampled depth-buffered fill of those triangles into RGBA pixels. Small pictures
// made once (the game's icon), where opening a GL context would be a dependency for nothing.
#pragma once
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/mesh.h"

namespace engine {

// A triangle facing the viewer, already lit: points in picture units (x right, y down), depth larger
// further away.
struct FlatTriangle {
    std::array<Vec2, 3> points;
    std::array<float, 3> depths{};
    float depth = 0;  // of the centroid
    Color color;
};

struct FlatLight {
    Vec3 direction{-0.3f, -0.75f, -0.6f};  // the way the light travels, in view space
    float ambient = 0.45f;
};

// Appends the triangles of mesh placed by modelView (view space: the eye looks down -z, y up) that face
// the eye, each coloured by its vertex tints times tint and lit by its face normal. Picture units are
// view-space x and -y.
void ProjectMesh(const Mesh& mesh, const Mat4& modelView, const Color& tint, const FlatLight& light,
                 std::vector<FlatTriangle>& out);

// Puts the triangles in an order a painter (or an SVG) can draw them in and get what the depth buffer
// would show: wherever two overlap on a grid of grid x grid cells over their bounds, the farther one
// comes first. Centroid depth alone gets this wrong for long faces next to short ones. Triangles that are
// nowhere nearest are dropped; a cycle of overlaps (which no order can draw) is cut at its farthest one.
void OrderForPainter(std::vector<FlatTriangle>& triangles, int grid);

// Maps every point by scale then offset (picture units to pixels).
void Place(std::vector<FlatTriangle>& triangles, float scale, const Vec2& offset);

// Fills the triangles (in pixel units) over rgba (width x height, rows from the top, straight alpha),
// nearest triangle per sample, samples x samples per pixel. Opaque triangles only.
void FillTriangles(const std::vector<FlatTriangle>& triangles, int width, int height, int samples,
                   std::vector<unsigned char>& rgba);

}  // namespace engine
