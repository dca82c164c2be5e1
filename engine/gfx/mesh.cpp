// Mesh storage, the shape builder and the cache of shared unit shapes.
#include "engine/gfx/mesh.h"

#include <atomic>
#include <cmath>

namespace engine {
namespace {
// Turns vertex and index lists into meshes, and builds the unit box, cylinder, sphere and quad.
// The builder's Add calls turn their arguments into a matrix and pass a cached unit shape to
// Append, which bakes placement and tint into the builder's growing lists; Build then copies these
// into a mesh. The shapes keep one winding rule: for a triangle a, b, c the cross product (b - a)
// x (c - a) points the way the face looks, and Append restores that under mirroring. The atomic
// counter hands out mesh ids from 1 up, without repeats even when threads construct meshes at
// once.
std::atomic<std::uint64_t> nextMeshId{1};
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Takes over the lists and measures the bounds once, which is enough because nothing changes the
// vertices later. A mesh without vertices keeps both bounds at zero.
Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      id_(nextMeshId++) {
    if (!vertices_.empty()) {
        // Seeding from a real vertex matters: starting at zero would stretch the bounds of a mesh
        // that lies away from the origin until they included it.
        min_ = max_ = vertices_[0].position;
        for (const Vertex& v : vertices_) {
            min_ = glm::min(min_, v.position);
            max_ = glm::max(max_, v.position);
        }
    }
}

// Bakes one vertex into the builder. The tint multiplies the one the vertex already has, so nested
// composites darken step by step: 0.5 over 0.5 gives 0.25.
void MeshBuilder::Push(const Vertex& v, const Mat4& m, const glm::mat3& normalMatrix, Color tint) {
    Vertex out = v;
    out.position = Vec3(m * Vec4(v.position, 1.0f));
    const Vec3 n = normalMatrix * v.normal;
    const float len = glm::length(n);
    // Scaling changes a normal's length, so it is brought back to 1; a zero normal has no
    // direction to keep and becomes straight up instead of dividing by zero.
    out.normal = len > 0 ? n / len : Vec3(0, 1, 0);
    out.tint = Color(v.tint.r * tint.r, v.tint.g * tint.g, v.tint.b * tint.b, v.tint.a * tint.a);
    vertices_.push_back(out);
}

MeshBuilder& MeshBuilder::Append(const Mesh& mesh, const Mat4& placement, Color tint) {
    // Must be read before the vertices are pushed: it shifts the mesh's own indices past those
    // already stored. After one box of 24 vertices, index 2 of the next shape becomes 26.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With x scaled
    // by 2, a slanted normal along (1, 1, 0) turns to (0.5, 1, 0), where the plain matrix would
    // tilt it the wrong way to (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    for (const Vertex& v : mesh.vertices()) Push(v, placement, normalMatrix, tint);
    // A mirroring placement flips the winding; keep faces pointing outward.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
    const auto& idx = mesh.indices();
    // Walks whole triangles only; one or two leftover indices at the end are dropped.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        indices_.push_back(base + idx[i]);
        indices_.push_back(base + (mirrored ? idx[i + 2] : idx[i + 1]));
        indices_.push_back(base + (mirrored ? idx[i + 1] : idx[i + 2]));
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddBox(const Vec3& center, const Vec3& size, Color tint) {
    Mat4 m = glm::translate(Mat4(1.0f), center);
    // The scale is multiplied on the right, so it acts first and the centre is not scaled along
    // with the box.
    m = glm::scale(m, size);
    return Append(*Meshes::Box(), m, tint);
}

MeshBuilder& MeshBuilder::AddCylinder(const Mat4& placement, Color tint) {
    // The unit cylinder stands on y; lay it along x.
    const Mat4 toX = glm::rotate(Mat4(1.0f), -kPi / 2, Vec3(0, 0, 1));
    // The quarter turn sends +y to +x and is applied before the placement, so the caller's matrix
    // sees a cylinder whose top cap faces +x.
    return Append(*Meshes::Cylinder(), placement * toX, tint);
}

MeshBuilder& MeshBuilder::AddSphere(const Vec3& center, float radius, Color tint) {
    Mat4 m = glm::translate(Mat4(1.0f), center);
    // The unit sphere has diameter 1, hence twice the radius.
    m = glm::scale(m, Vec3(radius * 2));
    return Append(*Meshes::Sphere(), m, tint);
}

MeshBuilder& MeshBuilder::AddQuad(const Mat4& placement, Color tint) {
    return Append(*Meshes::Quad(), placement, tint);
}

// Copies the lists rather than moving them out, so the builder can go on growing and be built
// again; each result is a separate mesh with its own id.
MeshPtr MeshBuilder::Build(std::string name) const {
    return std::make_shared<const Mesh>(std::move(name), vertices_, indices_);
}

namespace {

MeshPtr BuildBox() {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    // Six faces, each with its own normal and a 0..1 UV square.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // The top and bottom normals are parallel to the up vector, so the cross product would be
        // zero and could not be normalized; those faces take x instead. For the +x face, u comes
        // out as -z and w as +y.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(Vec3(0, 1, 0), n));
        const Vec3 w = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(v.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            v.push_back({n * 0.5f + u * (c.x * 0.5f) + w * (c.y * 0.5f), n,
                         Vec2(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f)});
        }
        // Front faces wind clockwise seen from outside (left-handed world); the renderer culls the rest.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return std::make_shared<const Mesh>("Box", std::move(v), std::move(idx));
}

MeshPtr BuildCylinder() {
    constexpr int kSegments = 20;
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    // Runs one step past the last segment: the closing column repeats the first one's position
    // with u = 1 instead of 0, so the texture does not run backwards across the seam. That makes
    // 21 columns, 42 vertices.
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSegments;
        const Vec3 n(std::cos(a), 0, std::sin(a));
        const float u = static_cast<float>(i) / kSegments;
        v.push_back({n * 0.5f + Vec3(0, -0.5f, 0), n, Vec2(u, 0)});
        v.push_back({n * 0.5f + Vec3(0, 0.5f, 0), n, Vec2(u, 1)});
    }
    for (int i = 0; i < kSegments; ++i) {
        const auto b = static_cast<std::uint32_t>(i * 2);
        // Even indices are the bottom edge, odd ones the top, so the first strip is 0, 1, 2 and 1,
        // 3, 2.
        idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -0.5f : 0.5f;
        const Vec3 n(0, cap == 0 ? -1.0f : 1.0f, 0);
        const auto center = static_cast<std::uint32_t>(v.size());
        // Caps have vertices of their own, since the side's normals point outward and would shade
        // the rim as if it were round.
        v.push_back({Vec3(0, y, 0), n, Vec2(0.5f, 0.5f)});
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kSegments;
            v.push_back({Vec3(std::cos(a) * 0.5f, y, std::sin(a) * 0.5f), n,
                         Vec2(std::cos(a) * 0.5f + 0.5f, std::sin(a) * 0.5f + 0.5f)});
        }
        for (int i = 0; i < kSegments; ++i) {
            const auto a = center + 1 + static_cast<std::uint32_t>(i);
            // Seen from outside, the two caps run around in opposite directions, so one order must
            // be reversed for both to face outward.
            if (cap == 0) {
                idx.insert(idx.end(), {center, a, a + 1});
            } else {
                idx.insert(idx.end(), {center, a + 1, a});
            }
        }
    }
    return std::make_shared<const Mesh>("Cylinder", std::move(v), std::move(idx));
}

MeshPtr BuildSphere() {
    constexpr int kRings = 12, kSegments = 20;
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    for (int r = 0; r <= kRings; ++r) {
        // Rings go from the top pole (phi 0, v = 1) to the bottom one. Each pole is a full ring of
        // vertices in one spot, which keeps the index arithmetic regular at the cost of triangles
        // with practically no area there.
        const float phi = kPi * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float th = 2 * kPi * static_cast<float>(s) / kSegments;
            const Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            v.push_back(
                {n * 0.5f, n, Vec2(static_cast<float>(s) / kSegments, 1 - static_cast<float>(r) / kRings)});
        }
    }
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<std::uint32_t>(r * (kSegments + 1) + s);
            // The vertex straight below a, one row of 21 further on: for r = 1, s = 0, a is 21 and
            // b is 42.
            const auto b = a + kSegments + 1;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return std::make_shared<const Mesh>("Sphere", std::move(v), std::move(idx));
}

MeshPtr BuildQuad() {
    const Vec3 n(0, 0, -1);
    std::vector<Vertex> v = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                             {{0.5f, -0.5f, 0}, n, {1, 0}},
                             {{0.5f, 0.5f, 0}, n, {1, 1}},
                             {{-0.5f, 0.5f, 0}, n, {0, 1}}};
    // The order 0, 2, 1 turns the face towards -z, matching the normal.
    std::vector<std::uint32_t> idx = {0, 2, 1, 0, 3, 2};
    return std::make_shared<const Mesh>("Quad", std::move(v), std::move(idx));
}

}  // namespace

namespace Meshes {
MeshPtr Box() {
    // Built on the first call; initialization of a local static is thread-safe, so concurrent
    // first callers still share one mesh.
    static const MeshPtr m = BuildBox();
    return m;
}
MeshPtr Cylinder() {
    static const MeshPtr m = BuildCylinder();
    return m;
}
MeshPtr Sphere() {
    static const MeshPtr m = BuildSphere();
    return m;
}
MeshPtr Quad() {
    static const MeshPtr m = BuildQuad();
    return m;
}
}  // namespace Meshes

}  // namespace engine
