// Wagon models: a tub, a front panel, four wheels and per-type cargo, each piece with a collider so that
// it becomes a free rigid body when the model breaks.
#include "scene/templates/wagon_models.h"

#include <string>

#include "rails/wagon/WagonControl.h"
#include "scene/art/materials.h"
#include "scene/art/palette.h"
#include "scene/art/shapes.h"
#include "scene/templates/pieces.h"

namespace scene {
namespace {

using engine::Vec3;

WagonType SkinType(int index) {
    switch (index) {
        case 2:
        case 12:
            return WagonType::CLUSTER_BOMB;
        case 7:
        case 10:
            return WagonType::BOMB;
        default:
            return WagonType::NORMAL;
    }
}

engine::SceneObject* Piece(engine::SceneObject& root, const std::string& name, engine::MeshPtr mesh,
                           const Vec3& pos, const Vec3& euler = Vec3(0)) {
    auto* piece = MeshChild(root, name, mesh, Solid(engine::Color::White()), pos, euler);
    ColliderFromMesh(*piece, *mesh);
    return piece;
}

// The shared body of every model: tub, front and wheels. Right wheels face out with y 0; left ones are
// turned round (y 180), which is what makes them spin the other way when thrown.
void BuildCart(engine::SceneObject& root, WagonControl& wagon, const palette::SkinColors& colors) {
    auto* body = Piece(root, "body", shapes::WagonTub(colors.body, colors.trim), Vec3(0));
    wagon.wagonBody = &body->node();
    Piece(root, "front", shapes::WagonFront(colors.trim), Vec3(0, 0, 0.6f));
    for (float z : {-0.38f, 0.38f}) {
        Piece(root, "wheelR", shapes::Wheel(), Vec3(0.5f, 0.22f, z), Vec3(0, 0, 0));
        Piece(root, "wheelL", shapes::Wheel(), Vec3(-0.5f, 0.22f, z), Vec3(0, 180, 0));
    }
}

void AddCargo(engine::SceneObject& root, WagonType type, int index) {
    if (type == WagonType::BOMB || type == WagonType::CLUSTER_BOMB) {
        const int count = type == WagonType::CLUSTER_BOMB ? 4 : 2;
        for (int i = 0; i < count; ++i) {
            const float x = (i % 2 == 0 ? -0.2f : 0.2f);
            const float z = (i < 2 ? -0.25f : 0.25f);
            Piece(root, "bomb" + std::to_string(i), shapes::Bomb(), Vec3(x, 1.05f + 0.05f * (i % 2), z));
        }
    } else if (index == 8) {
        Piece(root, "gold", shapes::CoinPile(), Vec3(0, 1.0f, 0));
    } else if (index % 3 == 0) {
        // a lantern on a post at the back
        static const engine::MeshPtr mesh = [] {  // made once; a spawn copies the pointer
            engine::MeshBuilder b;
            b.AddBox({0, 0.3f, 0}, {0.05f, 0.6f, 0.05f}, palette::kSteelDark);
            b.AddBox({0, 0.65f, 0}, {0.18f, 0.2f, 0.18f}, palette::kFire);
            return b.Build("lantern");
        }();
        Piece(root, "lantern", mesh, Vec3(0.35f, 0.95f, -0.55f));
    }
}

}  // namespace

std::vector<engine::Template> SkinTemplates() {
    std::vector<engine::Template> list;
    for (int i = 0; i < kSkinCount; ++i) {
        list.emplace_back("Skin" + std::to_string(i), [i](engine::SceneObject& root) {
            auto* wagon = root.Add<WagonControl>();
            wagon->wt = SkinType(i);
            BuildCart(root, *wagon, palette::kSkins[i]);
            AddCargo(root, wagon->wt, i);
        });
    }
    return list;
}

engine::Template CoinWagonModelTemplate() {
    return engine::Template("CoinWagonModel", [](engine::SceneObject& root) {
        auto* wagon = root.Add<WagonControl>();
        wagon->wt = WagonType::COIN;
        BuildCart(root, *wagon, {palette::kGold, palette::kSleeper});
        for (int i = 0; i < 6; ++i) {
            Piece(root, "coin" + std::to_string(i), shapes::Coin(),
                  Vec3(-0.25f + 0.25f * (i % 3), 1.05f + 0.1f * (i / 3), -0.2f + 0.4f * (i / 3)));
        }
    });
}

engine::Template JuggernautBodyTemplate() {
    return engine::Template("JuggernautBody", [](engine::SceneObject& root) {
        auto* wagon = root.Add<WagonControl>();
        wagon->wt = WagonType::BOMB;
        auto* hull = Piece(root, "hull", shapes::JuggernautHull(), Vec3(0));
        wagon->wagonBody = &hull->node();
        Piece(root, "spikes", shapes::JuggernautSpikes(), Vec3(0));
        for (float z : {-0.65f, 0.65f}) {
            Piece(root, "wheelR", shapes::Wheel(), Vec3(0.8f, 0.25f, z), Vec3(0, 0, 0));
            Piece(root, "wheelL", shapes::Wheel(), Vec3(-0.8f, 0.25f, z), Vec3(0, 180, 0));
        }
        Piece(root, "bomb", shapes::Bomb(), Vec3(0, 1.55f, -0.3f));
    });
}

}  // namespace scene
