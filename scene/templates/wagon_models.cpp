// Wagon models: a tub, a front panel, four wheels and per-type cargo, each piece with a collider so that
// it becomes a free rigid body when the model breaks.
#include "scene/templates/wagon_models.h"

#include <memory>
#include <string>
#include <string_view>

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

using MaterialPtr = std::shared_ptr<engine::Material>;

// The pieces' one material, looked up once per template rather than once per piece.
MaterialPtr White() {
    return Solid(engine::Color::White());
}

engine::SceneObject* Piece(engine::SceneObject& root, std::string_view name, const engine::MeshPtr& mesh,
                           const MaterialPtr& material, const Vec3& pos, const Vec3& euler = Vec3(0)) {
    auto* piece = MeshChild(root, name, mesh, material, pos, euler);
    ColliderFromMesh(*piece, *mesh);
    return piece;
}

// The shared body of every model: tub, front and wheels. Right wheels face out with y 0; left ones are
// turned round (y 180), which is what makes them spin the other way when thrown.
void AddCartPieces(std::vector<ModelPiece>& out, const palette::SkinColors& colors) {
    out.push_back({"body", shapes::WagonTub(colors.body, colors.trim), Vec3(0), Vec3(0)});
    out.push_back({"front", shapes::WagonFront(colors.trim), Vec3(0, 0, 0.6f), Vec3(0)});
    for (float z : {-0.38f, 0.38f}) {
        out.push_back({"wheelR", shapes::Wheel(), Vec3(0.5f, 0.22f, z), Vec3(0, 0, 0)});
        out.push_back({"wheelL", shapes::Wheel(), Vec3(-0.5f, 0.22f, z), Vec3(0, 180, 0)});
    }
}

void AddCargoPieces(std::vector<ModelPiece>& out, WagonType type, int index) {
    if (type == WagonType::BOMB || type == WagonType::CLUSTER_BOMB) {
        const int count = type == WagonType::CLUSTER_BOMB ? 4 : 2;
        for (int i = 0; i < count; ++i) {
            const float x = (i % 2 == 0 ? -0.2f : 0.2f);
            const float z = (i < 2 ? -0.25f : 0.25f);
            out.push_back(
                {"bomb" + std::to_string(i), shapes::Bomb(), Vec3(x, 1.05f + 0.05f * (i % 2), z), Vec3(0)});
        }
    } else if (index == 8) {
        out.push_back({"gold", shapes::CoinPile(), Vec3(0, 1.0f, 0), Vec3(0)});
    } else if (index % 3 == 0) {
        // a lantern on a post at the back
        static const engine::MeshPtr mesh = [] {  // made once; a spawn copies the pointer
            engine::MeshBuilder b;
            b.AddBox({0, 0.3f, 0}, {0.05f, 0.6f, 0.05f}, palette::kSteelDark);
            b.AddBox({0, 0.65f, 0}, {0.18f, 0.2f, 0.18f}, palette::kFire);
            return b.Build("lantern");
        }();
        out.push_back({"lantern", mesh, Vec3(0.35f, 0.95f, -0.55f), Vec3(0)});
    }
}

// Builds the pieces under the model's root; the first one is the body the camera follows.
void BuildPieces(engine::SceneObject& root, WagonControl& wagon, const std::vector<ModelPiece>& pieces,
                 const MaterialPtr& material) {
    for (const ModelPiece& p : pieces) {
        engine::SceneObject* piece = Piece(root, p.name, p.mesh, material, p.position, p.euler);
        if (!wagon.wagonBody) wagon.wagonBody = &piece->node();
    }
}

}  // namespace

const std::vector<ModelPiece>& SkinPieces(int index) {
    static const std::vector<std::vector<ModelPiece>> skins = [] {
        std::vector<std::vector<ModelPiece>> all(kSkinCount);
        for (int i = 0; i < kSkinCount; ++i) {
            AddCartPieces(all[static_cast<std::size_t>(i)], palette::kSkins[i]);
            AddCargoPieces(all[static_cast<std::size_t>(i)], SkinType(i), i);
        }
        return all;
    }();
    static const std::vector<ModelPiece> none;
    return index >= 0 && index < kSkinCount ? skins[static_cast<std::size_t>(index)] : none;
}

std::vector<engine::Template> SkinTemplates() {
    std::vector<engine::Template> list;
    for (int i = 0; i < kSkinCount; ++i) {
        list.emplace_back("Skin" + std::to_string(i), [i, white = White()](engine::SceneObject& root) {
            auto* wagon = root.Add<WagonControl>();
            wagon->wt = SkinType(i);
            BuildPieces(root, *wagon, SkinPieces(i), white);
        });
    }
    return list;
}

engine::Template CoinWagonModelTemplate() {
    return engine::Template("CoinWagonModel", [white = White()](engine::SceneObject& root) {
        auto* wagon = root.Add<WagonControl>();
        wagon->wt = WagonType::COIN;
        static const std::vector<ModelPiece> cart = [] {
            std::vector<ModelPiece> pieces;
            AddCartPieces(pieces, {palette::kGold, palette::kSleeper});
            return pieces;
        }();
        BuildPieces(root, *wagon, cart, white);
        static constexpr std::string_view kCoinNames[] = {"coin0", "coin1", "coin2",
                                                          "coin3", "coin4", "coin5"};
        const engine::MeshPtr& coin = shapes::Coin();
        for (int i = 0; i < 6; ++i) {
            Piece(root, kCoinNames[i], coin, white,
                  Vec3(-0.25f + 0.25f * (i % 3), 1.05f + 0.1f * (i / 3), -0.2f + 0.4f * (i / 3)));
        }
    });
}

engine::Template JuggernautBodyTemplate() {
    return engine::Template("JuggernautBody", [white = White()](engine::SceneObject& root) {
        auto* wagon = root.Add<WagonControl>();
        wagon->wt = WagonType::BOMB;
        auto* hull = Piece(root, "hull", shapes::JuggernautHull(), white, Vec3(0));
        wagon->wagonBody = &hull->node();
        Piece(root, "spikes", shapes::JuggernautSpikes(), white, Vec3(0));
        for (float z : {-0.65f, 0.65f}) {
            Piece(root, "wheelR", shapes::Wheel(), white, Vec3(0.8f, 0.25f, z), Vec3(0, 0, 0));
            Piece(root, "wheelL", shapes::Wheel(), white, Vec3(-0.8f, 0.25f, z), Vec3(0, 180, 0));
        }
        Piece(root, "bomb", shapes::Bomb(), white, Vec3(0, 1.55f, -0.3f));
    });
}

}  // namespace scene
