// Wagon model templates: the thirteen cart skins (entries 1 and 2 double as the enemy wagons; entry 2 is a
// cluster bomber so blasts chain) and the coin wagon's model. Pieces are direct children named so the
// break-up classes them: "wheel...", "bomb...", "coin...".
#pragma once
#include <vector>

#include "engine/core/template.h"

namespace scene {

inline constexpr int kSkinCount = 13;
std::vector<engine::Template> SkinTemplates();
engine::Template CoinWagonModelTemplate();
engine::Template JuggernautBodyTemplate();

}  // namespace scene
