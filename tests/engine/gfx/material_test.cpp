// Shared materials: one change shows on every renderer holding it, and the colour tween behaves like the
// skin shop's reveal (two chained tweens) and dies with its target object.
#include "engine/gfx/material.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/gfx/mesh_renderer.h"

namespace {

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::Reset(); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 45 + 0.5f); ++i) scene.Frame(1.0f / 45);
    }
    engine::Scene scene;
};

TEST_F(MaterialTest, SharedBetweenRenderersAndOverlaidAsASecondMaterial) {
    auto shade = engine::Material::Create("shade", {0, 0, 0, 0.75f}, engine::Blending::Alpha);
    auto* a = scene.CreateObject("a")->Add<engine::MeshRenderer>();
    auto* b = scene.CreateObject("b")->Add<engine::MeshRenderer>();
    a->SetMaterial(engine::Material::Create("body", engine::Color::White()));
    a->materials.push_back(shade);
    b->materials = {shade};
    shade->mainTextureOffset += engine::Vec2(0, 0.5f);
    EXPECT_EQ(a->materials.size(), 2u);
    EXPECT_EQ(a->materials[1]->mainTextureOffset.y, 0.5f);
    EXPECT_EQ(b->material()->mainTextureOffset.y, 0.5f);
    EXPECT_EQ(scene.CreateObject("c")->Add<engine::MeshRenderer>()->material(), nullptr);
}

TEST_F(MaterialTest, ColourTweensChainAndDieWithTheirTarget) {
    auto mat = engine::Material::Create("spriteMat", {0, 0, 0, 0.75f}, engine::Blending::Alpha);
    auto* owner = scene.CreateObject("shop");
    bool done = false;
    engine::TweenMaterialColor(owner, mat, {1, 1, 1, 1}, 0.2f).OnComplete([&] {
        engine::TweenMaterialColor(owner, mat, {1, 1, 1, 0}, 0.2f).OnComplete([&] { done = true; });
    });
    Run(0.1f);
    EXPECT_GT(mat->color.r, 0.5f);  // OutQuad is past half way at half time
    EXPECT_LT(mat->color.r, 1.0f);
    Run(0.15f);
    EXPECT_FLOAT_EQ(mat->color.r, 1.0f);
    Run(0.3f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(mat->color.a, 0.0f);

    engine::TweenMaterialColor(owner, mat, {0, 0, 0, 1}, 1.0f);
    Run(0.1f);
    engine::Destroy(owner);
    scene.Frame(1.0f / 45);  // the object is removed at the end of this frame
    const engine::Color midway = mat->color;
    Run(0.5f);
    EXPECT_EQ(mat->color, midway);  // the tween ended with its object; the material lives on
}

}  // namespace
