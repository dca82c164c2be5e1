// engine::Mesh and the procedural shapes the game is built from: box, cylinder, sphere, quad, and a
// builder that merges shapes into one composite mesh. Meshes are immutable once built and shared; the
// built-in shapes are made once per process and cached.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    // Per-vertex tint multiplied with the material colour (lets one composite mesh carry several shades).
    Color tint = Color::White();
};

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    const std::string& name() const { return name_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    // Unique per mesh for the life of the process: the GPU cache keys on it.
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Vec3 min_{0}, max_{0};
    std::uint64_t id_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Accumulates shapes, each placed by a local matrix, into one mesh.
class MeshBuilder {
public:
    MeshBuilder& AddBox(const Vec3& center, const Vec3& size, Color tint = Color::White());
    // The unit cylinder laid along local x (a wheel on an axle) before placement: diameter 1, length 1.
    MeshBuilder& AddCylinder(const Mat4& placement, Color tint = Color::White());
    MeshBuilder& AddSphere(const Vec3& center, float radius, Color tint = Color::White());
    // A quad in the local XY plane, facing -z, size 1 x 1 before placement.
    MeshBuilder& AddQuad(const Mat4& placement, Color tint = Color::White());
    MeshBuilder& Append(const Mesh& mesh, const Mat4& placement, Color tint = Color::White());
    MeshPtr Build(std::string name) const;
    bool empty() const { return indices_.empty(); }

private:
    void Push(const Vertex& v, const Mat4& m, const glm::mat3& normalMatrix, Color tint);
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

namespace Meshes {
// Unit shapes centred on the origin, built once and shared.
MeshPtr Box();       // 1 x 1 x 1
MeshPtr Cylinder();  // axis along y, diameter 1, height 1
MeshPtr Sphere();    // diameter 1
MeshPtr Quad();      // 1 x 1 in XY, facing -z
}  // namespace Meshes

}  // namespace engine
