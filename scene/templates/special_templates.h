// The juggernaut, the boost coin, the coin wagon, explosion effects and the skid mark.
#pragma once
#include "engine/core/template.h"

namespace scene {

engine::Template JuggernautTemplate();
engine::Template CoinTemplate();
engine::Template CoinWagonTemplate();
engine::Template SmallExplosionTemplate();
engine::Template LargeExplosionTemplate();
engine::Template SkidMarkTemplate();

}  // namespace scene
