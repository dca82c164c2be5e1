// Wagon model templates: the thirteen cart skins (entries 1 and 2 double as the enemy wagons; entry 2 is a
// cluster bomber so blasts chain) and the coin wagon's model. Pieces are direct children named so the
// break-up classes them: "wheel...", "bomb...", "coin...".
#pragma once
#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/gfx/mesh.h"

namespace scene {

inline constexpr int kSkinCount = 13;

// One piece of a model as its template builds it: the name the break-up classes it by, its mesh and its
// placement under the model's root.
struct ModelPiece {
    std::string name;
    engine::MeshPtr mesh;
    engine::Vec3 position{0}, euler{0};
};
// The pieces of skin `index` in the order its template creates them (the first is the body); empty
// outside 0 to kSkinCount - 1. Made once per skin: the enemy wagons are skins and spawn all run long.
const std::vector<ModelPiece>& SkinPieces(int index);

std::vector<engine::Template> SkinTemplates();
engine::Template CoinWagonModelTemplate();
engine::Template JuggernautBodyTemplate();

}  // namespace scene
