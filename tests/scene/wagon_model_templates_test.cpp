// The wagon models as their templates build them: the pieces in order under the model's root, named as the
// break-up classes them ("wheel...", "bomb...", "coin..."), each with its mesh, the one shared material and
// a box collider; the body first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"
#include "rails/wagon/WagonControl.h"
#include "scene/art/materials.h"
#include "scene/art/shapes.h"
#include "scene/templates/wagon_models.h"

namespace {

struct ModelCase {
    const char* label;
    engine::Template (*make)();
    std::vector<std::string> names;
};

engine::Template ClusterSkin() {
    return scene::SkinTemplates()[2];
}

TEST(WagonModelTemplatesTest, PiecesComeInOrderWithTheirNamesMeshesMaterialAndColliders) {
    const ModelCase cases[] = {
        {"coin wagon",
         scene::CoinWagonModelTemplate,
         {"body", "front", "wheelR", "wheelL", "wheelR", "wheelL", "coin0", "coin1", "coin2", "coin3",
          "coin4", "coin5"}},
        {"juggernaut body",
         scene::JuggernautBodyTemplate,
         {"hull", "spikes", "wheelR", "wheelL", "wheelR", "wheelL", "bomb"}},
        {"cluster bomber skin",
         ClusterSkin,
         {"body", "front", "wheelR", "wheelL", "wheelR", "wheelL", "bomb0", "bomb1", "bomb2", "bomb3"}},
    };
    const auto white = scene::Solid(engine::Color::White());
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Scene scene;
        // Twice: the second spawn must come out as the first did.
        for (int spawn = 0; spawn < 2; ++spawn) {
            engine::SceneObject* root = scene.Spawn(c.make());
            ASSERT_NE(root, nullptr);
            auto* wagon = root->Get<WagonControl>();
            ASSERT_NE(wagon, nullptr);
            ASSERT_EQ(root->node().childCount(), c.names.size());
            EXPECT_EQ(wagon->wagonBody, root->node().child(0));
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                const engine::SceneObject& piece = root->node().child(i)->object();
                EXPECT_EQ(piece.name(), c.names[i]) << "piece " << i;
                auto* renderer = piece.Get<engine::MeshRenderer>();
                ASSERT_NE(renderer, nullptr) << piece.name();
                ASSERT_NE(renderer->mesh, nullptr) << piece.name();
                ASSERT_EQ(renderer->materials.size(), 1u);
                EXPECT_EQ(renderer->materials[0], white) << piece.name();
                EXPECT_NE(piece.Get<engine::BoxCollider>(), nullptr) << piece.name();
                EXPECT_EQ(piece.behaviours().size(), 2u) << piece.name();
            }
        }
    }
}

// A skin's pieces carry the meshes and places of its piece list, in that order.
TEST(WagonModelTemplatesTest, SkinsFollowTheirPieceLists) {
    engine::Scene scene;
    const std::vector<engine::Template> skins = scene::SkinTemplates();
    ASSERT_EQ(skins.size(), static_cast<std::size_t>(scene::kSkinCount));
    for (int s = 0; s < scene::kSkinCount; ++s) {
        SCOPED_TRACE("skin " + std::to_string(s));
        const auto& pieces = scene::SkinPieces(s);
        engine::SceneObject* root = scene.Spawn(skins[static_cast<std::size_t>(s)]);
        ASSERT_EQ(root->node().childCount(), pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const engine::SceneObject& piece = root->node().child(i)->object();
            EXPECT_EQ(piece.name(), pieces[i].name);
            EXPECT_EQ(piece.Get<engine::MeshRenderer>()->mesh, pieces[i].mesh);
            EXPECT_EQ(piece.node().localPosition(), pieces[i].position);
            EXPECT_EQ(piece.node().localRotation(), engine::QuatFromEuler(pieces[i].euler));
        }
    }
}

}  // namespace
