// Procedural meshes: sizes, outward normals and winding, composites and the shared cache.
#include "engine/gfx/mesh.h"

#include <gtest/gtest.h>

namespace {

// Every triangle's winding must agree with its vertices' normals (the renderer culls back faces).
void ExpectConsistentWinding(const engine::Mesh& m) {
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    // ASSERT leaves only this helper, so the loop can't read past the last whole triangle; the
    // calling test still carries on after the failure.
    ASSERT_EQ(idx.size() % 3, 0u);
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const engine::Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        const engine::Vec3 face = glm::cross(b - a, c - a);
        // The cross product's length is twice the triangle's area, so triangles under about 5e-9
        // are passed over: their direction would be mostly rounding noise.
        if (glm::length(face) < 1e-8f) continue;
        // Clockwise seen from outside in our left-handed world: the cross product points outward.
        EXPECT_GT(glm::dot(face, v[idx[i]].normal), 0) << m.name() << " triangle " << i / 3;
    }
}

TEST(MeshTest, UnitShapesHaveUnitBoundsAndConsistentWinding) {
    for (const engine::MeshPtr& m :
         {engine::Meshes::Box(), engine::Meshes::Cylinder(), engine::Meshes::Sphere()}) {
        SCOPED_TRACE(m->name());
        EXPECT_NEAR(m->boundsMin().x, -0.5f, 1e-4f);
        EXPECT_NEAR(m->boundsMax().y, 0.5f, 1e-4f);
        EXPECT_NEAR(m->boundsMax().z, 0.5f, 1e-3f);
        ExpectConsistentWinding(*m);
    }
    // Quad gets the winding check only; the bounds asked of the three solids are not asked of it.
    ExpectConsistentWinding(*engine::Meshes::Quad());
}

TEST(MeshTest, SharedShapesAreBuiltOnce) {
    EXPECT_EQ(engine::Meshes::Box(), engine::Meshes::Box());
    EXPECT_EQ(engine::Meshes::Sphere(), engine::Meshes::Sphere());
}

TEST(MeshTest, CompositesPlaceTheirPartsAndKeepWindingUnderMirroring) {
    // Scale acts first, then the move: the cylinder's x range of -0.5 to 0.5 shrinks to -0.1 to
    // 0.1 and lands at -1.1 to -0.9.
    const engine::Mat4 wheel = glm::scale(glm::translate(engine::Mat4(1), {-1, 0, 0}), {0.2f, 0.6f, 0.6f});
    // Multiplied from the left, the mirror acts last and puts this wheel at 0.9 to 1.1. Its
    // negative determinant turns triangles inside out unless the builder reverses their order,
    // which the winding check below would catch.
    const engine::Mat4 mirrored = glm::scale(engine::Mat4(1), {-1, 1, 1}) * wheel;
    auto m = engine::MeshBuilder()
                 .AddBox({0, 0.5f, 0}, {1.6f, 1, 2.4f}, engine::Color(0.5f, 0.3f, 0.1f))
                 .AddCylinder(wheel)
                 .AddCylinder(mirrored)
                 .AddSphere({0, 1.2f, 0}, 0.2f)
                 .Build("cart");
    // The body reaches only 0.8 to each side, so both x limits come from the wheels. The top is
    // the sphere's, 1.2 + 0.2, as the body ends at 1.
    EXPECT_NEAR(m->boundsMin().x, -1.1f, 1e-4f);
    EXPECT_NEAR(m->boundsMax().x, 1.1f, 1e-4f);
    EXPECT_NEAR(m->boundsMax().y, 1.4f, 1e-3f);
    EXPECT_NEAR(m->vertices()[0].tint.r, 0.5f, 1e-6f);
    ExpectConsistentWinding(*m);
    EXPECT_NE(m->id(), engine::Meshes::Box()->id());
}

}  // namespace
